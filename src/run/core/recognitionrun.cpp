// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/core/recognitionrun.h"

#include "batch/core/batchfolder.h"
#include "batch/core/batchpages.h"
#include "batch/core/scannedpage.h"
#include "common/core/error.h"
#include "ocr/core/engine.h"
#include "ocr/core/enginepreparer.h"
#include "ocr/core/parallelpages.h"
#include "run/core/pagewriters.h"

#include <QThread>

namespace scrivo
{

RecognitionRun::RecognitionRun(RunOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
}

RecognitionRun::~RecognitionRun()
{
    // The workers feed the writers: they end first.
    m_pipeline.reset();
    if (m_readyEngine)
        releaseInBackground(std::move(m_readyEngine));
    // The page tools write into the batch folder until their listing is gone.
    m_maker.reset();
    if (m_running)
        clearBatchFolder(false);
}

void RecognitionRun::setEngine(const PageEngineSettings& engine,
                               std::unique_ptr<TTesseractOCR4> ready)
{
    m_engine = engine;
    if (m_readyEngine)
        releaseInBackground(std::move(m_readyEngine));
    m_readyEngine = std::move(ready);
}

void RecognitionRun::start(RunQueue queue)
{
    m_running = true;
    queueMade(queue);
}

void RecognitionRun::start(std::unique_ptr<QueueMaker> maker)
{
    m_running = true;
    if (!m_options.batchFolder.isEmpty()) {
        try {
            recreateBatchFolder(m_options.batchFolder);
        } catch (const ScrivoError& error) {
            m_failure = error.message();
            finish(false);
            return;
        }
    }
    m_maker = std::move(maker);
    connect(m_maker.get(), &QueueMaker::fileStarted, this, &RecognitionRun::listingFile);
    connect(m_maker.get(), &QueueMaker::toolLogged, this, &RecognitionRun::toolLogged);
    connect(m_maker.get(), &QueueMaker::noted, this, [this](const QString& note) {
        m_notes << note;
        emit noted(note);
    });
    connect(m_maker.get(), &QueueMaker::made, this, &RecognitionRun::queueMade);
    m_maker->start();
}

// Nothing to read (an empty list, files that cannot be opened, STOP before
// the first page) ends the run with nothing read.
void RecognitionRun::queueMade(const RunQueue& queue)
{
    // It may be reporting right now: it goes when its report is done.
    if (m_maker)
        m_maker.release()->deleteLater();
    if (queue.sources.size() <= queue.leftOut.size() || m_stopRequested) {
        finish(m_stopRequested);
        return;
    }
    m_queue = queue;
    m_texts = BatchRun(queue.labels);
    m_pages = std::make_shared<BatchPages>(
        queue.shownPages.empty() ? queue.sources : queue.shownPages, queue.toolPages);
    // The layouts before the PDFs: a text layer leaves the engine a blank
    // picture.
    if (m_options.doubtfulWordCrops)
        m_writers.push_back(std::make_shared<DoubtfulWordsWriter>());
    m_writers.push_back(std::make_shared<LayoutWriter>(m_options.title, m_pages));
    m_writers.push_back(std::make_shared<StandInPdfWriter>(m_options.trainedDataFolder,
                                                           m_options.title, m_pages->pages()));
    m_writers.push_back(std::make_shared<TextLayerWriter>(m_pages, m_options.pagesWithoutLayers));
    m_done.assign(queue.sources.size(), false);
    m_partStart = 0;
    takePages();
}

// Pages taken as they were get their text now; pages outside their range
// are done without a text; the rest go to the pipeline.
void RecognitionRun::takePages()
{
    std::vector<int> places;
    for (int place = 0; place < int(m_done.size()); ++place) {
        if (m_queue.leftOut.count(place)) {
            m_done[size_t(place)] = true;
            continue;
        }
        const auto text = m_queue.taken.find(place);
        if (text == m_queue.taken.end()) {
            places.push_back(place);
            continue;
        }
        m_texts.setText(place, text->second);
        m_pages->keepAsItIs(place);
        m_done[size_t(place)] = true;
        ++m_pagesTaken;
    }
    // The run's text replaces the window's even when no page is read.
    if (m_pagesTaken > 0)
        emit pageStarted(0, QImage());
    m_pagesToRead = int(places.size());
    readPages(std::move(places));
}

void RecognitionRun::goOn()
{
    if (!m_canGoOn)
        return;
    m_running = true;
    m_stopRequested = false;
    m_canGoOn = false;
    m_outcome.reset();
    std::vector<int> places;
    for (int place = m_partStart; place < int(m_done.size()); ++place)
        if (!m_done[size_t(place)])
            places.push_back(place);
    readPages(std::move(places));
}

// places: the queue's pages read now; a run that goes on after STOP counts
// on from the pages read before.
void RecognitionRun::readPages(std::vector<int> places)
{
    m_places = std::move(places);
    m_pagesBefore = m_pagesToRead - int(m_places.size());
    emit readingBegins();
    std::vector<PageSource> pages;
    for (int place : m_places)
        pages.push_back(m_queue.sources[size_t(place)]);
    m_pipeline = std::make_unique<PagePipeline>(std::move(pages), pipelineSettings(m_places));
    m_pipeline->giveEngine(std::move(m_readyEngine));
    connect(m_pipeline.get(), &PagePipeline::pageStarted, this, [this](int, const QImage& picture) {
        emit pageStarted(m_pagesBefore + m_pipeline->started(), picture);
    });
    connect(m_pipeline.get(), &PagePipeline::pageProgress, this,
            [this](int, int percent) { emit pageProgress(percent); });
    connect(m_pipeline.get(), &PagePipeline::pageDone, this, &RecognitionRun::pageEnded);
    connect(m_pipeline.get(), &PagePipeline::finished, this,
            [this](bool stopped) { finish(stopped || m_stopRequested); });
    m_pipeline->start();
}

PipelineSettings RecognitionRun::pipelineSettings(const std::vector<int>& places) const
{
    PipelineSettings settings;
    settings.engine = m_engine;
    const int pages = int(places.size());
    settings.engines = m_options.parallel ? parallelEngineLimit(QThread::idealThreadCount(), pages,
                                                                availableMemoryBytes(),
                                                                languageCount(m_engine.language))
                                          : 1;
    settings.downscale = m_options.downscale;
    settings.drawPdfPage = [dpi = m_options.pdfDpi](const PageSource& source) {
        DrawnPdfPage drawn = readablePdfPage(source.path, source.page, dpi, source.password);
        return DrawnPage{std::move(drawn.picture), std::move(drawn.problem)};
    };
    if (m_options.cleanUp)
        settings.prepare = [pages = m_pages, places](const QImage& picture, int ppi, int index) {
            return pages->cleanUp(picture, ppi, places.at(size_t(index)));
        };
    // Every page goes to its own place in each document, so an engine never
    // waits for another's page.
    settings.afterRecognitionInQueueOrder = false;
    settings.afterRecognition = [writers = m_writers, places](TTesseractOCR4& engine,
                                                              const QImage& picture, int ppi,
                                                              int index) {
        const RecognisedPicture page{picture, ppi, places.at(size_t(index))};
        for (const auto& writer : writers)
            writer->addPage(engine, page);
    };
    return settings;
}

void RecognitionRun::pageEnded(const PageResult& result)
{
    const int place = m_places.at(size_t(result.index));
    m_done[size_t(place)] = result.outcome != PageResult::Outcome::Stopped;
    if (result.outcome == PageResult::Outcome::Read) {
        ++m_pagesRead;
        m_texts.setText(place, result.text);
    } else if (result.outcome == PageResult::Outcome::Failed) {
        const QString note = skippedNote(m_texts.queue().at(place), result.reason);
        m_notes << note;
        emit noted(note);
    }
    emit pageDone(result);
}

int RecognitionRun::pagesEnded() const
{
    return m_pagesBefore + (m_pipeline ? m_pipeline->ended() : 0);
}

void RecognitionRun::stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    if (m_maker)
        m_maker->cancel();
    else if (m_pipeline)
        m_pipeline->cancel();
}

int RecognitionRun::firstUnread() const
{
    for (int place = m_partStart; place < int(m_done.size()); ++place)
        if (!m_done[size_t(place)])
            return place;
    return int(m_done.size());
}

int RecognitionRun::nextPageNumber() const
{
    const auto leftOutBefore =
        std::distance(m_queue.leftOut.begin(), m_queue.leftOut.lower_bound(m_partStart));
    return m_partStart - int(leftOutBefore) + 1;
}

// A stopped run with pages left may go on: it delivers the texts up to the
// first page it did not read, and keeps the rest (the documents above all)
// until its last page.
void RecognitionRun::finish(bool stopped)
{
    m_running = false;
    // Not wanted by this part of the run: the window prepares another.
    if (m_readyEngine)
        releaseInBackground(std::move(m_readyEngine));
    const int unread = firstUnread();
    m_canGoOn = stopped && m_mayGoOn && unread > 0 && unread < m_texts.size();
    const int end = m_canGoOn ? unread : m_texts.size();
    // Pages the page tools drew are read from the folder when the run goes on.
    if (!m_canGoOn || m_queue.toolPages.empty())
        clearBatchFolder(!m_canGoOn);
    RunOutcome outcome;
    outcome.text = m_texts.joinedText(m_partStart, end);
    outcome.wholeText = m_texts.joinedText(0, end);
    outcome.pagesQueued = pagesQueued();
    outcome.pagesRead = m_pagesRead;
    outcome.pagesTaken = m_pagesTaken;
    outcome.notes = m_notes;
    outcome.stopped = stopped;
    const RunEnd runEnd{m_texts, m_partStart, end, !m_canGoOn};
    for (const auto& writer : m_writers)
        writer->handOver(runEnd, outcome);
    m_outcome = std::move(outcome);
    m_partStart = end;
    emit finished(stopped);
}

RunOutcome RecognitionRun::takeOutcome()
{
    RunOutcome outcome = m_outcome ? std::move(*m_outcome) : RunOutcome();
    m_outcome.reset();
    return outcome;
}

void RecognitionRun::clearBatchFolder(bool noteFailure)
{
    if (m_options.batchFolder.isEmpty())
        return;
    try {
        removeBatchFolder(m_options.batchFolder);
    } catch (const ScrivoError& error) {
        // The pages stay until the next run, which recreates the folder.
        if (noteFailure) {
            m_notes << error.message();
            emit noted(error.message());
        }
    }
}

} // namespace scrivo
