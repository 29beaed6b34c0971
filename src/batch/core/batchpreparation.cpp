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
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void BatchPreparation::start()
{
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
}

void BatchPreparation::run()
{
    QStringList queue;
    for (int i = 0; i < m_files.size(); ++i) {
        const int row = i + 1;
        const QString& path = m_files.at(i);
        emit fileStarted(row, path);
        if (!isPdfPath(path)) {
            queue << path;
            continue;
        }
        if (m_cancel)
            continue;
        const QString prefix = pageImagePrefix(m_folder, row);
        const auto progress = [this, row](int page, int pages) {
            if (page > 0)
                emit pageStarted(row, page, pages);
            return !m_cancel.load();
        };
        const PdfRendering rendering = renderPdfPages(m_engine, path, prefix, progress);
        if (!rendering.log.isEmpty())
            emit toolLogged(rendering.log);
        if (!rendering.summary.problem.isEmpty() && !m_cancel)
            emit noted(rendering.summary.problem);
        queue << listPageImages(prefix);
    }
    emit finished(queue);
}

} // namespace scrivo
