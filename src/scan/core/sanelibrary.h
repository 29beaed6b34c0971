// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThread>
#include <atomic>
#include <memory>
#include <sane/sane.h>
#include <vector>

namespace scrivo
{

// libsane keeps its state per process (sane_init, sane_exit, every open
// handle), and its backends are not written for calls from several threads.
// SaneLibrary owns that state: one thread on which every SANE call of the
// process runs, shared by all scanner objects alive at the same time. The
// last owner to let go shuts the library down on that thread and ends it.
class SaneLibrary
{
public:
    // The running library, started on first demand.
    static std::shared_ptr<SaneLibrary> acquire();
    ~SaneLibrary();
    SaneLibrary(const SaneLibrary&) = delete;
    SaneLibrary& operator=(const SaneLibrary&) = delete;

    // The thread that objects calling SANE must live in.
    QThread* thread() { return &m_thread; }

    // The rest runs on thread() only.
    // sane_init once; false when libsane cannot be used.
    bool start();
    // Closes every handle opened through open() and calls sane_exit.
    void stop();
    // sane_exit when no device is open: some backends take seconds to shut
    // down, so the library is let go after each use, while the window is
    // still open, rather than when the window closes.
    void release();
    SANE_Status open(const QByteArray& deviceName, SANE_Handle* handle);
    void close(SANE_Handle handle);
    // False once stop() has closed the handle behind its owner's back.
    bool isOpen(SANE_Handle handle) const;

    // Whether sane_init has been called and sane_exit not yet (any thread).
    bool isStarted() const { return m_started; }

private:
    SaneLibrary();

    QThread m_thread;
    std::atomic<bool> m_started = false;
    std::vector<SANE_Handle> m_handles;
};

} // namespace scrivo
