// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/pdfengine.h"
#include "common/core/backgroundjob.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <future>
#include <memory>

namespace scrivo
{

// Turns the files of a batch list into the run's queue in the background:
// pictures are queued as they are, the page tools draw every PDF (row N,
// 1-based) into <folder>/imageN-000001.png, ... and its pages are queued in
// page order.
// Reports arrive as queued signals on the thread that owns the object.
class BatchPreparation : public QObject
{
    Q_OBJECT
public:
    BatchPreparation(QStringList files, QString folder, PdfEngineSettings engine,
                     QObject* parent = nullptr);
    // Stops the worker and waits for it.
    ~BatchPreparation() override;

    void start();
    // Ends the rendering early; finished still arrives with what was written.
    void cancel() { *m_cancel = true; }

signals:
    void fileStarted(int row, const QString& path);
    // A tool run's log, for the window's hidden command log.
    void toolLogged(const QString& log);
    // Something the user should know: a time limit, an unwritable page.
    void noted(const QString& note);
    void finished(const QStringList& queue);

private:
    QStringList run(const JobContext& context);

    QStringList m_files;
    QString m_folder;
    PdfEngineSettings m_engine;
    // Its own flag: the job's cancel would also drop the pages written.
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The tools write into the batch folder until the job ends; the owner
    // may delete the folder once this object is gone.
    std::future<void> m_ended;
    BackgroundJob m_job;
};

} // namespace scrivo
