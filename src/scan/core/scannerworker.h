// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The SANE side of a Scanner: lives on the SANE thread; its slots run there
// one after the other.

#include "scan/core/scanoption.h"
#include "scan/core/scanresult.h"

#include <QObject>
#include <atomic>
#include <sane/sane.h>

namespace scrivo
{

class SaneLibrary;

class ScannerWorker : public QObject
{
    Q_OBJECT
public:
    explicit ScannerWorker(SaneLibrary& library) : m_library(library) {}

    // Any thread: cancels the scans numbered up to serial.
    void cancelUpTo(quint64 serial) { m_cancelledUpTo = serial; }

    // SANE thread.
    void listDevices(bool restart);
    void openDevice(const QString& deviceName, const scrivo::RememberedValues& remembered);
    void setOption(const scrivo::ScanOption& option, const QVariant& value);
    void closeDevice();
    void scan(quint64 serial);
    void scanAllPages(quint64 serial, const QString& folder);

signals:
    void devicesListed(bool available, const scrivo::ScannerDevices& devices);
    void deviceOpened(const QString& deviceName, const scrivo::ScanOptions& options);
    void deviceFailed(const QString& deviceName, const QString& reason);
    void optionsChanged(const scrivo::ScanOptions& options, const QString& reason);
    void scanProgress(int percent);
    void pageScanned(const QString& path);
    void scanFinished(const scrivo::ScanResult& result);

private:
    bool deviceOpen() const;
    // Nothing remembered: a resolution that reads text (startingResolution).
    void applyStartingResolution(const scrivo::RememberedValues& remembered);

    SaneLibrary& m_library;
    SANE_Handle m_handle = nullptr;
    std::atomic<quint64> m_cancelledUpTo{0};
};

} // namespace scrivo
