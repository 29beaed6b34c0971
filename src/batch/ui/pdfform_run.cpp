// SPDX-License-Identifier: GPL-3.0-or-later
// The batch run: the list becomes a queue of pages (PDF pages drawn just in
// time by Poppler, or written ahead by the page tools), a page pipeline reads
// them and the texts go to the main window in list order.
#include "batch/core/batchdocument.h"
#include "batch/core/batchfolder.h"
#include "batch/core/batchpages.h"
#include "batch/core/batchpreparation.h"
#include "batch/core/pagefiles.h"
#include "batch/core/pagerange.h"
#include "batch/core/popplerpages.h"
#include "batch/core/scannedpage.h"
#include "batch/ui/pdfform.h"
#include "common/core/backgroundjob.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/engine.h"
#include "ocr/core/pdfpagetext.h"
#include "ocr/core/searchablepdf.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

namespace scrivo
{

namespace
{

// Rendering progress: each file one step, divided by its pages.
constexpr int kStepsPerFile = 100;

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString pdfPageLabel(const QString& pdf, int page)
{
    return FormatText(TranslateText(QStringLiteral("%s, page %s")),
                      {nativePath(pdf), QString::number(page)});
}

// Why the page tools drew no page of a PDF, as Poppler finds it; a file
// Poppler reads is one the tools failed on.
QString unreadablePdfReason(const QString& path, const QByteArray& password)
{
    const PdfPageInfo info = popplerPageInfo(path, password);
    if (info.problem == PdfProblem::None && info.pages > 0)
        return TranslateText(QStringLiteral("No page of the file could be drawn."));
    return noPagesReason(info.problem, !password.isEmpty());
}

// The list as pages: pictures as they are, every page of each PDF that
// Poppler opens; the files it cannot open, with the reason.
struct Listing {
    std::vector<PageSource> sources;
    QStringList labels;
    // The files without pages, each with the reason.
    std::vector<std::pair<QString, QString>> unreadable;
    // Pages (by place in sources) whose text is taken from the PDF.
    std::map<int, QString> taken;
    // Pages (by place in sources) outside their row's range.
    std::set<int> leftOut;
    // Rows whose range no longer fits their PDF (it changed since it was
    // listed): the file and the reason.
    std::vector<std::pair<QString, QString>> refused;
};

// The PDF pages of a row outside its range, by place in the row (0-based);
// empty with the reason when the range no longer fits the page count.
std::set<int> pagesOutside(const QString& range, int pages, QString* reason)
{
    const PageSelection selection = parsePageRange(range, pages);
    *reason = selection.error;
    std::set<int> outside;
    for (int page = 0; page < pages; ++page)
        outside.insert(page);
    for (int page : selection.pages)
        outside.erase(page - 1);
    return outside;
}

// Pages that already carry text keep it, in Poppler's reading order.
void takePagesWithText(const QString& path, const QByteArray& password, int firstIndex,
                       Listing& listing)
{
    const PdfPageText text(path, password);
    for (int page = 0; text.isOpen() && page < text.pageCount(); ++page)
        if (text.hasText(page))
            listing.taken[firstIndex + page] = text.text(page);
}

// passwords: the password of each protected file, by path (never logged);
// ranges: each file's page range.
Listing listWithPoppler(const QStringList& files, const QStringList& ranges,
                        const QHash<QString, QByteArray>& passwords, bool readPagesWithText,
                        const JobContext& context)
{
    Listing listing;
    for (int row = 0; row < files.size(); ++row) {
        const QString& path = files.at(row);
        if (context.cancelled())
            break;
        if (!isPdfPath(path)) {
            listing.sources.push_back(PageSource::file(path));
            listing.labels << nativePath(path);
            continue;
        }
        const QByteArray password = passwords.value(path);
        const PdfPageInfo info = popplerPageInfo(path, password);
        const int pages = info.pages;
        QString refused;
        const std::set<int> outside = pagesOutside(ranges.value(row), pages, &refused);
        if (pages > 0 && !refused.isEmpty()) {
            listing.refused.emplace_back(path, refused);
            continue;
        }
        const int first = int(listing.sources.size());
        if (pages == 0)
            listing.unreadable.emplace_back(path, noPagesReason(info.problem, !password.isEmpty()));
        else if (!readPagesWithText)
            takePagesWithText(path, password, first, listing);
        for (int page : outside) {
            listing.leftOut.insert(first + page);
            listing.taken.erase(first + page);
        }
        for (int page = 1; page <= pages; ++page) {
            listing.sources.push_back(PageSource::pdfPage(path, page, password));
            listing.labels << pdfPageLabel(path, page);
        }
    }
    return listing;
}

// The page pictures the tools wrote, each with the PDF page it shows.
std::map<QString, BatchPages::ToolPage> toolPagesOf(const QStringList& files, const QString& folder)
{
    std::map<QString, BatchPages::ToolPage> pages;
    for (int row = 1; row <= files.size(); ++row) {
        if (!isPdfPath(files.at(row - 1)))
            continue;
        const QStringList pictures = listPageImages(pageImagePrefix(folder, row));
        for (int page = 0; page < pictures.size(); ++page)
            pages[pictures.at(page)] = {files.at(row - 1), page};
    }
    return pages;
}

// The pictures the tools wrote for pages outside their row's range. A row
// whose range does not fit the pages written is left out whole, with the
// reason.
std::set<QString> toolPagesLeftOut(const QStringList& files, const QStringList& ranges,
                                   const QString& folder,
                                   std::vector<std::pair<QString, QString>>& refused)
{
    std::set<QString> leftOut;
    for (int row = 1; row <= files.size(); ++row) {
        if (!isPdfPath(files.at(row - 1)))
            continue;
        const QStringList pictures = listPageImages(pageImagePrefix(folder, row));
        QString reason;
        std::set<int> outside = pagesOutside(ranges.value(row - 1), int(pictures.size()), &reason);
        if (!pictures.isEmpty() && !reason.isEmpty())
            refused.emplace_back(files.at(row - 1), reason);
        for (int page = 0; page < pictures.size(); ++page)
            if (!reason.isEmpty() || outside.count(page))
                leftOut.insert(pictures.at(page));
    }
    return leftOut;
}

} // namespace

void TFormPDF::Button2Click()
{
    if (m_canContinue) {
        continueRun();
        return;
    }
    if (!m_host.mayReplaceText() || !claimRun(BatchText::Replaces))
        return;
    setButtonsEnabled(false);
    setCursor(Qt::BusyCursor);
    m_notes.clear();
    m_toolPages.clear();
    m_pagesRead = 0;
    m_pagesTaken = 0;
    m_stopRequested = false;
    try {
        recreateBatchFolder(m_batchFolder);
    } catch (const ScrivoError& error) {
        failStart(error.message());
        return;
    }
    listPages();
}

// The batch folder is shared: a second run would delete the first one's
// pages and mix the two queues.
bool TFormPDF::claimRun(BatchText text)
{
    if (!m_host.beginBatch([this] { stopRun(); }, text)) {
        QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")),
                             TranslateText(QStringLiteral("Another batch run is under way. Start "
                                                          "this one when it has finished.")));
        return false;
    }
    m_running = true;
    m_settings = m_host.batchSettings();
    return true;
}

void TFormPDF::failStart(const QString& message)
{
    unsetCursor();
    endRun();
    QMessageBox::critical(this, TranslateText(QStringLiteral("ERROR")), message);
}

// STOP from the main window: the listing or the drawing ends early, the
// pipeline stops every engine and keeps what finished.
void TFormPDF::stopRun()
{
    m_stopRequested = true;
    if (m_listing)
        m_listing->cancel();
    if (m_preparation)
        m_preparation->cancel();
    if (m_pipeline)
        m_pipeline->cancel();
    if (m_listing) {
        m_listing.reset();
        startReading({}, {});
    }
}

void TFormPDF::listPages()
{
    // The list may change while the run goes on; the run keeps its files.
    m_runFiles = listedFiles();
    m_runRanges = listedPageRanges();
    if (!m_settings.pdf.builtIn) {
        renderWithTools(m_runFiles);
        return;
    }
    listPdfPagesWithPoppler(m_runFiles);
}

void TFormPDF::listPdfPagesWithPoppler(const QStringList& files)
{
    QHash<QString, QByteArray> passwords;
    for (const QString& path : files)
        if (const QByteArray password = pdfPassword(path); !password.isEmpty())
            passwords.insert(path, password);
    m_listing = std::make_unique<BackgroundJob>();
    const bool readPagesWithText = m_settings.readPagesWithText;
    m_listing->start<Listing>(
        [files, ranges = m_runRanges, passwords, readPagesWithText](const JobContext& context) {
            return listWithPoppler(files, ranges, passwords, readPagesWithText, context);
        },
        [this](Listing listing) {
            m_listing.reset();
            for (const auto& [path, reason] : listing.unreadable)
                noteSkipped(nativePath(path), reason);
            for (const auto& [path, reason] : listing.refused)
                noteSkipped(nativePath(path), reason);
            startReading(std::move(listing.sources), std::move(listing.labels),
                         std::move(listing.taken), std::move(listing.leftOut));
        });
}

// The page tools write every page of a PDF before its pages are read.
void TFormPDF::renderWithTools(const QStringList& files)
{
    PdfEngineSettings engine = m_settings.pdf;
    if (m_toolTimeLimitMs > 0)
        engine.toolTimeLimitMs = m_toolTimeLimitMs;
    ProgressBar1->setRange(0, std::max<int>(1, int(files.size()) * kStepsPerFile));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    m_preparation = std::make_unique<BatchPreparation>(files, m_batchFolder, engine);
    connect(m_preparation.get(), &BatchPreparation::fileStarted, this, &TFormPDF::showFileProgress);
    connect(m_preparation.get(), &BatchPreparation::pageStarted, this, &TFormPDF::showPageProgress);
    connect(m_preparation.get(), &BatchPreparation::toolLogged, MemoCMD,
            &QPlainTextEdit::setPlainText);
    connect(m_preparation.get(), &BatchPreparation::noted, this, &TFormPDF::note);
    connect(m_preparation.get(), &BatchPreparation::finished, this,
            [this](const QStringList& queue) {
                m_preparation.reset();
                m_toolPages = toolPagesOf(m_runFiles, m_batchFolder);
                std::vector<std::pair<QString, QString>> refused;
                const std::set<QString> outside =
                    toolPagesLeftOut(m_runFiles, m_runRanges, m_batchFolder, refused);
                for (const auto& [path, reason] : refused)
                    noteSkipped(nativePath(path), reason);
                std::vector<PageSource> sources;
                QStringList labels;
                std::set<int> leftOut;
                for (const QString& page : queue) {
                    if (outside.count(page))
                        leftOut.insert(int(sources.size()));
                    sources.push_back(PageSource::file(page));
                    labels << nativePath(page);
                }
                for (int row = 1; row <= m_runFiles.size(); ++row) {
                    const QString& path = m_runFiles.at(row - 1);
                    if (isPdfPath(path) && !m_stopRequested &&
                        listPageImages(pageImagePrefix(m_batchFolder, row)).isEmpty())
                        noteSkipped(nativePath(path), unreadablePdfReason(path, pdfPassword(path)));
                }
                startReading(std::move(sources), std::move(labels), {}, std::move(leftOut));
            });
    m_preparation->start();
}

void TFormPDF::showFileProgress(int row, const QString& path)
{
    setStatusText(
        FormatText(TranslateText(QStringLiteral("Processing %s...")), {nativePath(path)}));
    ProgressBar1->setValue((row - 1) * kStepsPerFile);
}

void TFormPDF::showPageProgress(int row, int page, int pages)
{
    // Fixed English pieces, the same in every interface language.
    setStatusText(QStringLiteral("Processing Page ") + QString::number(page) +
                  QStringLiteral(" (") + nativePath(m_runFiles.value(row - 1)) +
                  QStringLiteral(")..."));
    ProgressBar1->setValue((row - 1) * kStepsPerFile + (page - 1) * kStepsPerFile / pages);
}

// Nothing to read (an empty list, files that cannot be opened, STOP before
// the first page) leaves the editor and the picture as they were.
void TFormPDF::startReading(std::vector<PageSource> sources, QStringList labels,
                            std::map<int, QString> taken, std::set<int> leftOut)
{
    unsetCursor();
    if (m_notes.isEmpty())
        setStatusText(QString());
    if (sources.size() <= leftOut.size() || m_stopRequested) {
        ProgressBar1->hide();
        m_run = BatchRun();
        const QStringList notes = m_notes;
        endRun();
        if (!m_stopRequested)
            warnNothingRead(notes);
        return;
    }
    m_run = BatchRun(labels);
    m_pages = std::make_shared<BatchPages>(sources, m_toolPages);
    m_document = std::make_shared<BatchDocument>(m_settings.trainedDataFolder, m_settings.title,
                                                 m_pages->pages());
    m_queue = sources;
    m_done.assign(sources.size(), false);
    m_partStart = 0;
    std::vector<PageSource> toRead = pagesToRead(std::move(sources), taken, leftOut);
    m_pagesToRead = int(toRead.size());
    readPages(std::move(toRead));
}

// pages: the queue's pages to read now, each with its place in m_runIndex.
void TFormPDF::readPages(std::vector<PageSource> pages)
{
    // A run that goes on after STOP counts on from the pages read before.
    m_pagesBefore = m_pagesToRead - int(pages.size());
    ProgressBar1->setRange(0, std::max(1, m_pagesToRead));
    ProgressBar1->setValue(m_pagesBefore);
    ProgressBar1->show();
    const int count = int(pages.size());
    PipelineSettings settings = pipelineSettings(count);
    std::unique_ptr<TTesseractOCR4> spare = m_host.takeSpareEngine(settings.engine);
    m_pipeline = std::make_unique<PagePipeline>(std::move(pages), std::move(settings));
    m_pipeline->giveEngine(std::move(spare));
    connect(m_pipeline.get(), &PagePipeline::pageStarted, this,
            [this](int, const QImage& picture) { pageStarted(picture); });
    connect(m_pipeline.get(), &PagePipeline::pageDone, this, &TFormPDF::pageDone);
    connect(m_pipeline.get(), &PagePipeline::finished, this, &TFormPDF::finishRun);
    m_pipeline->start();
}

// Pages taken as they were get their text now; the rest go to the
// pipeline, each remembering its place in the run's queue.
std::vector<PageSource> TFormPDF::pagesToRead(std::vector<PageSource> sources,
                                              const std::map<int, QString>& taken,
                                              const std::set<int>& leftOut)
{
    m_pagesLeftOut = int(leftOut.size());
    m_leftOut = leftOut;
    m_runIndex.clear();
    std::vector<PageSource> toRead;
    for (int index = 0; index < int(sources.size()); ++index) {
        if (leftOut.count(index)) {
            m_done[size_t(index)] = true;
            continue;
        }
        const auto text = taken.find(index);
        if (text == taken.end()) {
            toRead.push_back(std::move(sources[size_t(index)]));
            m_runIndex.push_back(index);
            continue;
        }
        m_run.setText(index, text->second);
        m_pages->keepAsItIs(index);
        m_done[size_t(index)] = true;
        ++m_pagesTaken;
    }
    // The batch's text replaces the editor's even when no page is read.
    if (m_pagesTaken > 0) {
        m_host.showBatchPage(QImage());
        emit pageShown();
    }
    return toRead;
}

PipelineSettings TFormPDF::pipelineSettings(int pages)
{
    PipelineSettings settings;
    settings.engine = m_host.batchEngineRecipe();
    settings.engines =
        m_settings.parallel
            ? parallelEngineLimit(QThread::idealThreadCount(), pages, availableMemoryBytes(),
                                  languageCount(settings.engine.language))
            : 1;
    settings.downscale = m_settings.downscale;
    const int dpi = m_settings.pdf.dpi;
    settings.drawPdfPage = [dpi](const PageSource& source) {
        DrawnPdfPage drawn = readablePdfPage(source.path, source.page, dpi, source.password);
        return DrawnPage{std::move(drawn.picture), std::move(drawn.problem)};
    };
    if (m_settings.cleanUp)
        settings.prepare = [pages = m_pages, runIndex = m_runIndex](const QImage& picture, int ppi,
                                                                    int index) {
            return pages->cleanUp(picture, ppi, runIndex.at(size_t(index)));
        };
    // The stand-in document (and the layouts) first: the text layer leaves the engine a blank
    // picture. Every page goes to its own place, so an engine never waits for another's page.
    settings.afterRecognitionInQueueOrder = false;
    settings.afterRecognition = [document = m_document, pages = m_pages,
                                 runIndex = m_runIndex](TTesseractOCR4& engine,
                                                        const QImage& picture, int ppi, int index) {
        const int place = runIndex.at(size_t(index));
        document->addPage(engine, picture, ppi, place, pages->layoutPlacement(place, picture, ppi));
        pages->addLayer(engine, picture, ppi, place);
    };
    return settings;
}

void TFormPDF::pageStarted(const QImage& picture)
{
    showPageStarted(m_pipeline->started());
    m_host.showBatchPage(picture);
    emit pageShown();
}

void TFormPDF::showPageStarted(int started)
{
    setStatusText(FormatText(
        TranslateText(QStringLiteral("Reading Page %s...")),
        {QString::number(m_pagesBefore + started) + u'/' + QString::number(m_pagesToRead)}));
}

// Pages end in queue order, so the bar only moves forward.
void TFormPDF::pageDone(const PageResult& result)
{
    ProgressBar1->setValue(m_pagesBefore + m_pipeline->ended());
    const int index = m_runIndex.at(size_t(result.index));
    m_done[size_t(index)] = result.outcome != PageResult::Outcome::Stopped;
    if (result.outcome == PageResult::Outcome::Read) {
        ++m_pagesRead;
        m_run.setText(index, result.text);
    } else if (result.outcome == PageResult::Outcome::Failed) {
        noteSkipped(m_run.queue().at(index), result.reason);
    }
}

void TFormPDF::warnNothingRead(const QStringList& notes)
{
    QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")),
                         (QStringList{TranslateText(QStringLiteral("Nothing to read!"))} + notes)
                             .join(QStringLiteral("\n\n")));
}

void TFormPDF::noteSkipped(const QString& label, const QString& reason)
{
    note(FormatText(TranslateText(QStringLiteral("Skipped %s: %s")), {label, reason}));
}

// A stopped run with pages left offers to go on: it delivers the texts up
// to the first page it did not read, and keeps the rest of its state.
void TFormPDF::finishRun(bool stopped)
{
    const int unread = firstUnreadPage();
    // A window closed during its run is gone for the user: nothing to offer.
    const bool canContinue =
        (stopped || m_stopRequested) && unread > 0 && unread < m_run.size() && isVisible();
    const int end = canContinue ? unread : m_run.size();
    BatchOutcome outcome;
    outcome.text = m_run.joinedText(m_partStart, end);
    outcome.pagesQueued = m_run.size() - m_pagesLeftOut;
    outcome.pagesRead = m_pagesRead;
    outcome.pagesTaken = m_pagesTaken;
    outcome.notes = m_notes;
    outcome.stopped = stopped || m_stopRequested;
    outcome.doubtfulWords = placedDoubtfulWords(end);
    if (!canContinue)
        handOverDocuments(outcome);
    if (m_pages->hasText())
        outcome.searchablePages = m_pages->pages();
    const bool readNothing = m_pagesRead == 0 && m_pagesTaken == 0 && !outcome.stopped;
    m_host.endBatch(std::move(outcome));
    m_running = false;
    m_partStart = end;
    if (canContinue) {
        offerToContinue();
        return;
    }
    // Every page failed (none could be drawn, say): told as for a list
    // that gave nothing to read, never a silent end.
    if (readNothing)
        warnNothingRead(m_notes);
    try {
        removeBatchFolder(m_batchFolder);
    } catch (const ScrivoError& error) {
        // The pages stay until the next run; the texts are delivered.
        note(error.message());
    }
    QApplication::beep();
    close();
    deleteLater();
}

void TFormPDF::handOverDocuments(BatchOutcome& outcome)
{
    outcome.searchablePdf = m_document->takePdf();
    std::lock_guard lock(m_document->mutex);
    outcome.searchablePdfError = m_document->error;
    outcome.layouts = std::move(m_document->layouts);
}

// A run that read nothing: every control is ready for the next one.
void TFormPDF::endRun()
{
    if (m_running) {
        m_running = false;
        BatchOutcome outcome;
        outcome.notes = m_notes;
        outcome.stopped = m_stopRequested;
        m_host.endBatch(std::move(outcome));
    }
    try {
        removeBatchFolder(m_batchFolder);
    } catch (const ScrivoError&) {
        // Left for the next run, which recreates it.
    }
    setButtonsEnabled(true);
}

} // namespace scrivo
