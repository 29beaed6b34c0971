// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/recognizerthread.h"

#include <QMetaObject>
#include <exception>

namespace scrivo
{

void UiCallChannel::workerStarted()
{
    std::lock_guard lock(m_mutex);
    ++m_workers;
}

void UiCallChannel::workerFinished()
{
    std::lock_guard lock(m_mutex);
    --m_workers;
    m_changed.notify_all();
}

void UiCallChannel::callOnOwner(std::function<void()> call)
{
    // pending lives on this worker's stack and the queue holds only its address; that stays valid
    // because this function does not return until the owner has set done under the mutex.
    Call pending{std::move(call)};
    std::unique_lock lock(m_mutex);
    m_pending.push_back(&pending);
    m_changed.notify_all();
    // One wake-up per call: a spare one finds the queue empty and does nothing.
    QMetaObject::invokeMethod(
        m_context, [self = shared_from_this()] { self->serve(); }, Qt::QueuedConnection);
    // The wait releases the mutex, so the owner thread can take the call; only runNext sets done,
    // and it does so under the same mutex.
    m_changed.wait(lock, [&] { return pending.done; });
}

bool UiCallChannel::runNext(std::unique_lock<std::mutex>& lock)
{
    if (m_pending.empty())
        return false;
    Call* call = m_pending.front();
    m_pending.pop_front();
    // The call runs unlocked, so other workers can queue their calls while it runs.
    lock.unlock();
    std::exception_ptr error;
    try {
        call->run();
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    // done is set even when the call threw, so the waiting worker is released before the exception
    // goes on.
    call->done = true;
    m_changed.notify_all();
    if (error) {
        // When it rethrows, runNext leaves the mutex unlocked; serveUntilWorkersDone locks it
        // again in its catch.
        lock.unlock();
        std::rethrow_exception(error);
    }
    return true;
}

void UiCallChannel::serve()
{
    std::unique_lock lock(m_mutex);
    while (runNext(lock)) {
    }
}

void UiCallChannel::serveUntilWorkersDone()
{
    std::unique_lock lock(m_mutex);
    while (m_workers > 0 || !m_pending.empty()) {
        // Wakes on a newly queued call or once workerFinished has brought the count to zero.
        m_changed.wait(lock, [&] { return m_workers == 0 || !m_pending.empty(); });
        try {
            while (runNext(lock)) {
            }
        } catch (...) {
            lock.lock();
        }
    }
}

TRecognizerThread::TRecognizerThread(std::function<void()> body,
                                     std::shared_ptr<UiCallChannel> channel)
    : m_body(std::move(body)), m_channel(std::move(channel))
{
}

void TRecognizerThread::run()
{
    m_body();
    m_channel->workerFinished();
}

} // namespace scrivo
