// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/batchpreparation.h"

#include "batch/core/pagefiles.h"

namespace scrivo
{

BatchPreparation::BatchPreparation(QStringList files, QString folder, PdfEngineSettings engine,
                                   QObject* parent)
    : QObject(parent), m_files(std::move(files)), m_folder(std::move(folder)),
      m_engine(std::move(engine))
{
}

BatchPreparation::~BatchPreparation()
{
    *m_cancel = true;
    // Cancel is set first, so rendering stops early. The wait then keeps this object alive until
    // run() is done, since the job uses its members.
    if (m_ended.valid())
        m_ended.wait();
}

void BatchPreparation::start()
{
    // Once started, m_ended is valid, so a second start does nothing.
    if (m_ended.valid())
        return;
    auto ended = std::make_shared<std::promise<void>>();
    m_ended = ended->get_future();
    m_job.start<QStringList>(
        [this, ended](const JobContext& context) {
            // The owner waits for the end, so its members outlive the job.
            QStringList queue = run(context);
            // The promise is kept before the queue is returned, so the destructor can stop waiting
            // as soon as run is done.
            ended->set_value();
            return queue;
        },
        [this](QStringList queue) { emit finished(queue); });
}

// Reports go to the owner's thread in the order they were made, the queue
// after them.
QStringList BatchPreparation::run(const JobContext& context)
{
    const std::atomic<bool>& cancel = *m_cancel;
    QStringList queue;
    for (int i = 0; i < m_files.size(); ++i) {
        // Rows count from 1, both in the reports and in the page pictures' names.
        const int row = i + 1;
        const QString& path = m_files.at(i);
        context.post([this, row, path] { emit fileStarted(row, path); });
        // A file that is not a PDF is queued as it is, even after a cancel.
        if (!isPdfPath(path)) {
            queue << path;
            continue;
        }
        // After a cancel, PDFs are skipped, but every file still reports fileStarted.
        if (cancel)
            continue;
        const QString prefix = pageImagePrefix(m_folder, row);
        // The renderer stops once this returns false, that is as soon as cancel is set.
        const auto progress = [&cancel](int, int) { return !cancel.load(); };
        const PdfRendering rendering = renderPdfPagesWithTools(m_engine, path, prefix, progress);
        if (!rendering.log.isEmpty())
            context.post([this, log = rendering.log] { emit toolLogged(log); });
        if (!rendering.summary.problem.isEmpty() && !cancel)
            context.post([this, note = rendering.summary.problem] { emit noted(note); });
        // Every page picture found under the prefix is queued, including after a render that noted
        // a problem.
        queue << listPageImages(prefix);
    }
    return queue;
}

} // namespace scrivo
