// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/backgroundjob.h"

#include <QMetaObject>

namespace scrivo
{

// Lives on the owner's thread; a worker posts to it only under the lock, so
// it is never posted to while it is being destroyed.
struct JobContext::Receiver {
    std::mutex mutex;
    std::unique_ptr<QObject> object = std::make_unique<QObject>();
};

void JobContext::post(std::function<void()> call) const
{
    std::lock_guard lock(m_receiver->mutex);
    if (!m_receiver->object || m_cancel->load())
        return;
    QMetaObject::invokeMethod(
        m_receiver->object.get(),
        [cancel = m_cancel, call = std::move(call)] {
            // A cancel that came after the post still holds.
            if (!cancel->load())
                call();
        },
        Qt::QueuedConnection);
}

BackgroundJob::BackgroundJob(QThreadPool* pool)
    : m_pool(pool), m_receiver(std::make_shared<JobContext::Receiver>()),
      m_cancel(std::make_shared<std::atomic<bool>>(false))
{
}

BackgroundJob::~BackgroundJob()
{
    cancel();
    std::unique_ptr<QObject> object;
    {
        std::lock_guard lock(m_receiver->mutex);
        object = std::move(m_receiver->object);
    }
}

void BackgroundJob::cancel()
{
    *m_cancel = true;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
}

} // namespace scrivo
