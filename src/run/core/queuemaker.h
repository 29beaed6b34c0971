// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/batchpages.h"
#include "ocr/core/pagepipeline.h"

#include <QObject>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

namespace scrivo
{

// The pages a run reads and what it keeps of each, by place in the queue.
struct RunQueue {
    std::vector<PageSource> sources;
    QStringList labels; // each page as the user's notes name it
    // Pages whose own text is taken instead of read.
    std::map<int, QString> taken;
    // Pages outside their file's page range: kept in the searchable PDF as
    // they are, neither read nor counted.
    std::set<int> leftOut;
    // The page pictures the page tools wrote, each with the PDF page it shows.
    std::map<QString, BatchPages::ToolPage> toolPages;
    // The pages as the documents show them where they are not the sources
    // (a picture handed over in place of the file it was opened from);
    // empty: the sources.
    std::vector<PageSource> shownPages;
};

// One picture as the run reads it (picture, at ppi), shown in the documents
// as openedFile when that is what it was opened from, or as the picture
// itself, named name.
RunQueue onePageQueue(const QImage& picture, int ppi, const QString& openedFile,
                      const QString& name);

// "Skipped <label>: <reason>", as the run's notes say it.
QString skippedNote(const QString& label, const QString& reason);

// Makes a run's queue in the background (listing a batch's files, or having
// the page tools draw its PDFs), reporting on the owner's thread.
class QueueMaker : public QObject
{
    Q_OBJECT
public:
    virtual void start() = 0;
    // Ends early; made() still comes, with what there is.
    virtual void cancel() = 0;

signals:
    void fileStarted(int row, const QString& path);
    // A page tool's log, for the batch window's hidden command log.
    void toolLogged(const QString& log);
    // Something the user should know (a skipped file, a time limit).
    void noted(const QString& note);
    void made(const scrivo::RunQueue& queue);
};

} // namespace scrivo
