// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <memory>
#include <mutex>

namespace scrivo
{

// Work for Qt's global pool whose answer comes back to a user-interface
// object, if that object still exists: the object closes the mailbox when it
// goes, and a worker that finishes later drops its answer.
class WorkerMailbox
{
public:
    explicit WorkerMailbox(QObject* receiver) : m_shared(std::make_shared<Shared>(receiver)) {}
    ~WorkerMailbox() { close(); }
    WorkerMailbox(const WorkerMailbox&) = delete;
    WorkerMailbox& operator=(const WorkerMailbox&) = delete;

    void close()
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->receiver = nullptr;
    }

    // Runs work on the pool and hands its result to deliver on the
    // receiver's thread.
    template <typename Work, typename Deliver> void run(Work work, Deliver deliver)
    {
        QThreadPool::globalInstance()->start(
            [shared = m_shared, work = std::move(work), deliver = std::move(deliver)]() mutable {
                auto result = std::make_shared<decltype(work())>(work());
                const std::lock_guard lock(shared->mutex);
                if (!shared->receiver)
                    return;
                QMetaObject::invokeMethod(
                    shared->receiver,
                    [deliver = std::move(deliver), result] { deliver(std::move(*result)); },
                    Qt::QueuedConnection);
            });
    }

private:
    struct Shared {
        explicit Shared(QObject* object) : receiver(object) {}
        std::mutex mutex;
        QObject* receiver;
    };
    std::shared_ptr<Shared> m_shared;
};

} // namespace scrivo
