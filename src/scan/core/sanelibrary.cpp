// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/core/sanelibrary.h"

#include <QMutex>
#include <QObject>
#include <algorithm>

namespace scrivo
{

// Hands out the one live instance while any holder keeps a shared_ptr to it; once the last one
// lets go, the next call builds a new library with a fresh thread. The mutex makes callers on
// different threads asking at the same moment share one instance rather than each building its
// own.
std::shared_ptr<SaneLibrary> SaneLibrary::acquire()
{
    // Only a weak link: the library lives as long as some scanner holds it.
    static QMutex mutex;
    static std::weak_ptr<SaneLibrary> current;
    QMutexLocker lock(&mutex);
    std::shared_ptr<SaneLibrary> library = current.lock();
    if (!library) {
        library.reset(new SaneLibrary);
        current = library;
    }
    return library;
}

SaneLibrary::SaneLibrary()
{
    m_thread.setObjectName(QStringLiteral("SANE"));
    // The thread runs from construction, but sane_init waits until start() is first called on it.
    m_thread.start();
}

SaneLibrary::~SaneLibrary()
{
    // Runs after every job already queued on the thread (those of the
    // scanner objects going away included), then ends the thread.
    QObject anchor;
    anchor.moveToThread(&m_thread);
    // The anchor lives on m_thread, so the lambda runs there, and the blocking connection makes
    // the destructor wait for it; calling the destructor from m_thread itself would therefore
    // deadlock.
    QMetaObject::invokeMethod(
        &anchor, [this] { stop(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool SaneLibrary::start()
{
    // A failed sane_init leaves m_started false, so the next call tries again.
    if (!m_started) {
        SANE_Int version = 0;
        m_started = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    return m_started;
}

void SaneLibrary::stop()
{
    for (SANE_Handle handle : m_handles)
        sane_close(handle);
    m_handles.clear();
    if (m_started)
        sane_exit();
    m_started = false;
}

void SaneLibrary::release()
{
    // Any open handle keeps the library running.
    if (m_handles.empty())
        stop();
}

SANE_Status SaneLibrary::open(const QByteArray& deviceName, SANE_Handle* handle)
{
    *handle = nullptr;
    // sane_init's own status is not kept, so a library that cannot start reports
    // SANE_STATUS_INVAL.
    if (!start())
        return SANE_STATUS_INVAL;
    const SANE_Status status = sane_open(deviceName.constData(), handle);
    if (status == SANE_STATUS_GOOD && *handle)
        m_handles.push_back(*handle);
    else
        *handle = nullptr;
    // A good status with a null handle becomes SANE_STATUS_INVAL, so a caller never gets success
    // without a handle.
    return status == SANE_STATUS_GOOD && !*handle ? SANE_STATUS_INVAL : status;
}

void SaneLibrary::close(SANE_Handle handle)
{
    const auto it = std::find(m_handles.begin(), m_handles.end(), handle);
    // Handles already closed by stop(), or not opened here, are ignored, so sane_close never runs
    // twice on one handle.
    if (it == m_handles.end())
        return;
    sane_close(handle);
    m_handles.erase(it);
}

bool SaneLibrary::isOpen(SANE_Handle handle) const
{
    return handle && std::find(m_handles.begin(), m_handles.end(), handle) != m_handles.end();
}

} // namespace scrivo
