// The batch run: rendering the PDFs into the batch folder, then feeding the
// queue to the main window one page at a time and collecting the texts.
#include "batch/core/batchfolder.h"
#include "batch/core/batchpreparation.h"
#include "batch/ui/batchhost.h"
#include "batch/ui/pdfform.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/parallelpages.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace scrivo
{
namespace
{

// Rendering progress: each file one step, divided by its pages.
constexpr int kStepsPerFile = 100;

} // namespace

void TFormPDF::Button2Click()
{
    if (!claimRun())
        return;
    m_host.clearForBatch();
    setButtonsEnabled(false);
    setCursor(Qt::BusyCursor);
    m_notes.clear();
    try {
        recreateBatchFolder(m_batchFolder);
    } catch (const ScrivoError& error) {
        unsetCursor();
        setButtonsEnabled(true);
        endRun();
        QMessageBox::critical(this, TranslateText(QStringLiteral("ERROR")), error.message());
        return;
    }
    m_host.setBatchCancelRequested(false);
    renderFiles();
}

// The batch folder is shared: a second run would delete the first one's
// pages and mix the two queues.
bool TFormPDF::claimRun()
{
    if (m_host.batchRunning()) {
        QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")),
                             TranslateText(QStringLiteral("Another batch run is under way. Start "
                                                          "this one when it has finished.")));
        return false;
    }
    m_host.setBatchRunning(true);
    m_running = true;
    return true;
}

void TFormPDF::renderFiles()
{
    PdfEngineSettings engine = m_host.pdfEngineSettings();
    if (m_toolTimeLimitMs > 0)
        engine.toolTimeLimitMs = m_toolTimeLimitMs;
    // Reading on every core begins with drawing on every core.
    if (m_host.parallelBatch())
        engine.renderThreads =
            pageDrawingThreads(QThread::idealThreadCount(), availableMemoryBytes(), engine.dpi);
    // The list may change while the run goes on; the run keeps its files.
    m_runFiles = listedFiles();
    ProgressBar1->setRange(0, std::max<int>(1, int(m_runFiles.size()) * kStepsPerFile));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    m_preparation = std::make_unique<BatchPreparation>(m_runFiles, m_batchFolder, engine);
    connect(m_preparation.get(), &BatchPreparation::fileStarted, this, &TFormPDF::showFileProgress);
    connect(m_preparation.get(), &BatchPreparation::pageStarted, this, &TFormPDF::showPageProgress);
    connect(m_preparation.get(), &BatchPreparation::toolLogged, MemoCMD,
            &QPlainTextEdit::setPlainText);
    connect(m_preparation.get(), &BatchPreparation::noted, this, &TFormPDF::note);
    connect(m_preparation.get(), &BatchPreparation::finished, this, &TFormPDF::startReading);
    m_preparation->start();
}

void TFormPDF::showFileProgress(int row, const QString& path)
{
    setStatusText(FormatText(TranslateText(QStringLiteral("Processing %s...")),
                             {QDir::toNativeSeparators(path)}));
    ProgressBar1->setValue((row - 1) * kStepsPerFile);
}

void TFormPDF::showPageProgress(int row, int page, int pages)
{
    // Fixed English pieces, the same in every interface language.
    setStatusText(QStringLiteral("Processing Page ") + QString::number(page) +
                  QStringLiteral(" (") + QDir::toNativeSeparators(m_runFiles.value(row - 1)) +
                  QStringLiteral(")..."));
    ProgressBar1->setValue((row - 1) * kStepsPerFile + (page - 1) * kStepsPerFile / pages);
}

void TFormPDF::startReading(const QStringList& queue)
{
    m_preparation.reset();
    unsetCursor();
    if (m_notes.isEmpty())
        setStatusText(QString());
    if (queue.isEmpty()) {
        ProgressBar1->hide();
        endRun();
        // The window stays with both buttons disabled until it is closed.
        QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")),
                             TranslateText(QStringLiteral("Nothing to read!")));
        return;
    }
    m_run = BatchRun(queue);
    m_currentPage = -1;
    ProgressBar1->setRange(0, m_run.size());
    ProgressBar1->setValue(0);
    m_host.beginBatchRecognition();
    if (m_host.parallelBatch())
        startParallelReading();
    else
        TimerThread->start();
}

void TFormPDF::TimerThreadTimer()
{
    if (m_host.ocrRunning())
        return;
    TimerThread->stop();
    if (m_currentPage >= 0) {
        m_run.setText(m_currentPage, m_host.lastRunText());
        m_currentPage = -1;
        ProgressBar1->setValue(m_run.started());
    }
    if (!m_run.hasNext()) {
        finishRun();
        return;
    }
    if (m_host.batchCancelRequested())
        m_run.skipRest();
    else
        startNextPage();
    TimerThread->start();
}

// A page that cannot be loaded or started is noted and skipped; the run
// goes on with the next one.
void TFormPDF::startNextPage()
{
    const int index = *m_run.takeNext();
    const QString path = m_run.queue().at(index);
    showPageStarted(m_run.started());
    try {
        m_host.openBatchPage(path);
        m_currentPage = index;
        m_host.startBatchRecognition();
    } catch (const std::exception& error) {
        m_currentPage = -1;
        const auto* own = dynamic_cast<const ScrivoError*>(&error);
        noteSkipped(path, own ? own->message() : QString::fromLocal8Bit(error.what()));
        ProgressBar1->setValue(m_run.started());
    }
}

void TFormPDF::showPageStarted(int started)
{
    setStatusText(FormatText(TranslateText(QStringLiteral("Reading Page %s...")),
                             {QString::number(started) + u'/' + QString::number(m_run.size())}));
}

void TFormPDF::noteSkipped(const QString& path, const QString& reason)
{
    note(FormatText(TranslateText(QStringLiteral("Skipped %s: %s")),
                    {QDir::toNativeSeparators(path), reason}));
}

void TFormPDF::finishRun()
{
    m_host.deliverBatchText(m_run.joinedText());
    try {
        removeBatchFolder(m_batchFolder);
    } catch (const ScrivoError& error) {
        // The pages stay until the next run; the texts are delivered.
        note(error.message());
    }
    endRun();
    QApplication::beep();
    close();
    deleteLater();
}

void TFormPDF::endRun()
{
    if (m_running)
        m_host.setBatchRunning(false);
    m_running = false;
}

} // namespace scrivo
