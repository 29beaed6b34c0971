// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace scrivo
{

// Runs calls from worker threads on the thread that owns the context object
// and lets each worker wait until its call has run. The owning thread serves
// the calls from its event loop or, while it waits for the workers to end,
// from serveUntilWorkersDone, so a waiting owner never blocks a worker that is
// waiting for it.
class UiCallChannel : public std::enable_shared_from_this<UiCallChannel>
{
public:
    explicit UiCallChannel(QObject* context) : m_context(context) {}

    // Owner thread, before a worker starts.
    void workerStarted();
    // Worker thread, as its very last use of the channel.
    void workerFinished();
    // Worker thread: runs call on the owner thread and returns after it ran.
    void callOnOwner(std::function<void()> call);
    // Owner thread: runs every waiting call. An exception from a call is
    // passed on after the worker has been released.
    void serve();
    // Owner thread: serves calls until no worker is left. Exceptions from the
    // calls are dropped, since the caller is tearing down.
    void serveUntilWorkersDone();

private:
    struct Call {
        std::function<void()> run;
        bool done = false;
    };

    bool runNext(std::unique_lock<std::mutex>& lock);

    QObject* m_context;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Call*> m_pending;
    int m_workers = 0;
};

// The worker of one recognition. It runs the recognition body and then tells
// the channel it is finished; its owner joins it.
class TRecognizerThread : public QThread
{
public:
    TRecognizerThread(std::function<void()> body, std::shared_ptr<UiCallChannel> channel);

protected:
    void run() override;

private:
    std::function<void()> m_body;
    std::shared_ptr<UiCallChannel> m_channel;
};

} // namespace scrivo
