// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/pdfengine.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <thread>

namespace scrivo
{

// Turns the files of a batch list into the run's queue on a worker thread:
// pictures are queued as they are, every PDF (row N, 1-based) is drawn into
// <folder>/imageN-000001.png, ... and its pages are queued in page order.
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
    void cancel() { m_cancel = true; }

signals:
    void fileStarted(int row, const QString& path);
    void pageStarted(int row, int page, int pages);
    // A tool run's log, for the window's hidden command log.
    void toolLogged(const QString& log);
    // Something the user should know: a time limit, an unwritable page.
    void noted(const QString& note);
    void finished(const QStringList& queue);

private:
    void run();

    QStringList m_files;
    QString m_folder;
    PdfEngineSettings m_engine;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

} // namespace scrivo
