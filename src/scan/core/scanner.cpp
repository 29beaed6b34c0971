// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/core/scanner.h"

#include "scan/core/sanelibrary.h"
#include "scan/core/scannerworker.h"

#include <limits>

namespace scrivo
{
namespace
{

void registerTypes()
{
    // These are the types carried by the worker's signals; registering them lets queued
    // connections across threads copy them.
    qRegisterMetaType<ScannerDevices>();
    qRegisterMetaType<ScanOptions>();
    qRegisterMetaType<ScanOption>();
    qRegisterMetaType<RememberedValues>();
    qRegisterMetaType<ScanResult>();
}

} // namespace

Scanner::Scanner(QObject* parent)
    : QObject(parent), m_library(SaneLibrary::acquire()), m_worker(new ScannerWorker(*m_library))
{
    registerTypes();
    // The worker runs on the SANE thread from here on. Its signals are emitted there and reach
    // this object on this object's own thread.
    m_worker->moveToThread(m_library->thread());
    connect(m_worker, &ScannerWorker::devicesListed, this, &Scanner::devicesListed);
    connect(m_worker, &ScannerWorker::deviceOpened, this, &Scanner::deviceOpened);
    connect(m_worker, &ScannerWorker::deviceFailed, this, &Scanner::deviceFailed);
    connect(m_worker, &ScannerWorker::optionsChanged, this, &Scanner::optionsChanged);
    connect(m_worker, &ScannerWorker::scanProgress, this, &Scanner::scanProgress);
    connect(m_worker, &ScannerWorker::pageScanned, this, &Scanner::pageScanned);
    connect(m_worker, &ScannerWorker::scanFinished, this, &Scanner::scanFinished);
}

Scanner::~Scanner()
{
    // A scan in progress stops at its next read; the worker closes its
    // device and goes on its own thread, before the library may shut down.
    m_worker->cancelUpTo(std::numeric_limits<quint64>::max());
    ScannerWorker* worker = m_worker;
    // Closing and deletion are queued behind any requests already pending, and the worker runs
    // them on its own thread.
    QMetaObject::invokeMethod(worker, [worker] {
        worker->closeDevice();
        delete worker;
    });
}

void Scanner::listDevices(bool restart)
{
    // Each request is queued to the worker's thread and runs there after all earlier requests.
    QMetaObject::invokeMethod(m_worker, [w = m_worker, restart] { w->listDevices(restart); });
}

void Scanner::openDevice(const QString& deviceName, const RememberedValues& remembered)
{
    QMetaObject::invokeMethod(m_worker, [w = m_worker, deviceName, remembered] {
        w->openDevice(deviceName, remembered);
    });
}

void Scanner::setOption(const ScanOption& option, const QVariant& value)
{
    QMetaObject::invokeMethod(m_worker,
                              [w = m_worker, option, value] { w->setOption(option, value); });
}

void Scanner::closeDevice()
{
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->closeDevice(); });
}

void Scanner::startScan()
{
    // Numbered, so that a cancel reaches the scans requested before it and
    // never a later one.
    QMetaObject::invokeMethod(m_worker,
                              [w = m_worker, serial = ++m_scanSerial] { w->scan(serial); });
}

void Scanner::startScanOfAllPages(const QString& folder)
{
    QMetaObject::invokeMethod(m_worker, [w = m_worker, serial = ++m_scanSerial, folder] {
        w->scanAllPages(serial, folder);
    });
}

void Scanner::cancelScan()
{
    // This is called directly on this thread because the SANE thread is busy inside the scan, and
    // a queued call would run only after the scan ended. It cancels every scan requested so far,
    // but not a later one.
    m_worker->cancelUpTo(m_scanSerial);
}

} // namespace scrivo
