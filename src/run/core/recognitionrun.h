// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/batchrun.h"
#include "ocr/core/pagepipeline.h"
#include "run/core/queuemaker.h"
#include "run/core/runoutcome.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace scrivo
{

class BatchPages;
class PageWriter;
class TTesseractOCR4;

// How a run reads its pages and what it makes of them.
struct RunOptions {
    bool parallel = false; // one engine per core, as memory allows
    bool downscale = false;
    bool cleanUp = true;
    int pdfDpi = 300; // PDF pages drawn just in time
    // The stand-in searchable PDF's font, and the documents' title.
    QString trainedDataFolder;
    QString title;
    // Each page's doubtful words with their surroundings, for the editor.
    bool doubtfulWordCrops = true;
    // The searchable page goes out once recognised even when its text layer
    // could not be made, so that its save can say why (the main window's
    // run of its picture); otherwise pages go out only with text.
    bool pagesWithoutLayers = false;
    // The run's folder for pages the page tools draw: made afresh when the
    // run starts, removed when it is over. Empty: none.
    QString batchFolder;
};

// One recognition run, from its queue to its documents, whichever window
// started it (a single picture is a run of one page). The pages are read by
// a page pipeline; each recognised page feeds a chain of document writers
// (doubtful words, hOCR and ALTO, the stand-in PDF, the text layers over the
// user's pages) while its engine still holds it. Windows observe the run
// through its signals and take its outcome when it has finished. A run
// stopped with pages left may go on over the pages it has not read.
class RecognitionRun : public QObject
{
    Q_OBJECT
public:
    explicit RecognitionRun(RunOptions options, QObject* parent = nullptr);
    // A run under way is stopped and its workers awaited.
    ~RecognitionRun() override;

    // The engine the pages read next are read with, and a ready one for
    // it (may be null). Set before start() and goOn().
    void setEngine(const PageEngineSettings& engine, std::unique_ptr<TTesseractOCR4> ready);
    // Reads queue. Nothing to read ends the run at once.
    void start(RunQueue queue);
    // Has maker make the queue first. A batch folder that cannot be made
    // ends the run at once, with failure() saying why.
    void start(std::unique_ptr<QueueMaker> maker);
    // Reads the pages a stopped run left (see canGoOn).
    void goOn();
    // STOP: the listing or the reading ends early; what finished is kept.
    void stop();
    // Whether a stopped run may offer to go on (not once its window has
    // gone away).
    void setMayGoOn(bool mayGoOn) { m_mayGoOn = mayGoOn; }

    bool running() const { return m_running; }
    // After finished(): stopped with pages left that a goOn() would read.
    bool canGoOn() const { return m_canGoOn; }
    // Why the run could not begin (empty: it did).
    const QString& failure() const { return m_failure; }
    const QStringList& notes() const { return m_notes; }
    // The pages this run reads (neither taken nor left out), and of them
    // those handed to an earlier part of the run (before a STOP).
    int pagesToRead() const { return m_pagesToRead; }
    int pagesBefore() const { return m_pagesBefore; }
    int pagesEnded() const;
    int pagesRead() const { return m_pagesRead; }
    int pagesTaken() const { return m_pagesTaken; }
    // The queued pages the user counts (those of the ranges), and the first
    // of them not delivered yet (1-based, as the user counts).
    int pagesQueued() const { return m_texts.size() - int(m_queue.leftOut.size()); }
    int nextPageNumber() const;
    // Once finished: the text, the counts and the documents delivered now.
    // Stopped with pages left, the documents stay until the last page.
    RunOutcome takeOutcome();

signals:
    // Making the queue: the page tools begin a file.
    void listingFile(int row, const QString& path);
    void toolLogged(const QString& log);
    void noted(const QString& note);
    // The pages to read are known (pagesToRead(), pagesBefore()).
    void readingBegins();
    // An engine begins a page (number counts from 1 over the whole run);
    // a null picture with number 0: pages were taken as they were, so the
    // run has text before any page is read.
    void pageStarted(int number, const QImage& picture);
    // The progress of a page being read, 0-100.
    void pageProgress(int percent);
    // Every page read ends here, in queue order (pagesEnded() counts them).
    void pageDone(const scrivo::PageResult& result);
    void finished(bool stopped);

private:
    void queueMade(const RunQueue& queue);
    void takePages();
    void readPages(std::vector<int> places);
    PipelineSettings pipelineSettings(const std::vector<int>& places) const;
    void pageEnded(const PageResult& result);
    void pipelineFinished(bool stopped);
    void finish(bool stopped);
    int firstUnread() const;
    void clearBatchFolder(bool noteFailure);

    RunOptions m_options;
    PageEngineSettings m_engine;
    std::unique_ptr<TTesseractOCR4> m_readyEngine;
    std::unique_ptr<QueueMaker> m_maker;
    RunQueue m_queue;
    BatchRun m_texts;
    std::shared_ptr<BatchPages> m_pages;
    std::vector<std::shared_ptr<PageWriter>> m_writers;
    // Which queued pages have a result (read, skipped, taken or left out),
    // the places of the pipeline's pages, and where the text not yet
    // delivered starts.
    std::vector<bool> m_done;
    std::vector<int> m_places;
    int m_partStart = 0;
    std::optional<RunOutcome> m_outcome;
    int m_pagesToRead = 0;
    int m_pagesBefore = 0;
    int m_pagesRead = 0;
    int m_pagesTaken = 0;
    QStringList m_notes;
    QString m_failure;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_canGoOn = false;
    bool m_mayGoOn = true;
    // Declared last: destroying it waits for the workers, which feed the
    // writers.
    std::unique_ptr<PagePipeline> m_pipeline;
};

} // namespace scrivo
