// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace scrivo
{

// What a running job sees of its owner: whether it was cancelled, and a way
// to have a call made on the owner's thread (dropped once the owner is gone
// or the job was cancelled).
class JobContext
{
public:
    bool cancelled() const { return m_cancel->load(); }
    const std::atomic<bool>& cancelFlag() const { return *m_cancel; }
    void post(std::function<void()> call) const;

private:
    friend class BackgroundJob;
    struct Receiver;
    JobContext(std::shared_ptr<Receiver> receiver, std::shared_ptr<std::atomic<bool>> cancel)
        : m_receiver(std::move(receiver)), m_cancel(std::move(cancel))
    {
    }

    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

// The application's one way of working in the background: each job runs on a
// thread pool and its result is delivered on the thread that owns this object
// (through its event loop). cancel() sets the flag every running job sees and
// drops their results; destroying the object cancels too, and waits for
// nothing: a result that finds its owner gone is destroyed on the worker.
class BackgroundJob
{
public:
    explicit BackgroundJob(QThreadPool* pool = QThreadPool::globalInstance());
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs work on the pool; done gets its result on the owner's thread
    // unless the job was cancelled first.
    template <typename Result>
    void start(std::function<Result(const JobContext&)> work, std::function<void(Result)> done)
    {
        const JobContext context(m_receiver, m_cancel);
        m_pool->start([context, work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(work(context));
            context.post([done = std::move(done), result]() mutable { done(std::move(*result)); });
        });
    }
    // Every job started so far sees its flag set; none of them delivers.
    // Jobs started afterwards run normally.
    void cancel();

private:
    QThreadPool* m_pool;
    std::shared_ptr<JobContext::Receiver> m_receiver;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

} // namespace scrivo
