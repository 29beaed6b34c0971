// SPDX-License-Identifier: GPL-3.0-or-later
// The batch window's side of its run: the list becomes a recognition run,
// which the main window observes too; this window shows the run's progress
// and offers to go on after STOP.
#include "batch/core/pagefiles.h"
#include "batch/ui/pdfform.h"
#include "common/core/translation.h"
#include "run/core/batchlisting.h"
#include "run/core/recognitionrun.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace scrivo
{

namespace
{

// Drawing progress with the page tools: each file one step.
constexpr int kStepsPerFile = 100;

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void TFormPDF::Button2Click()
{
    if (m_run && m_run->canGoOn()) {
        continueRun();
        return;
    }
    const BatchSettings settings = m_host.batchSettings();
    auto run = std::make_unique<RecognitionRun>(runOptions(settings));
    if (!claimWindow(*run, BatchText::Replaces))
        return;
    m_run = std::move(run);
    watchRun();
    setButtonsEnabled(false);
    setCursor(Qt::BusyCursor);
    setStatusText(QString());
    if (!settings.pdf.builtIn) {
        ProgressBar1->setRange(0, std::max<int>(1, ListView1->rowCount() * kStepsPerFile));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    }
    m_run->start(batchQueueMaker(batchList(settings)));
}

// One run at a time: the batch folder is shared, and a second run would
// delete the first one's pages and mix the two queues.
bool TFormPDF::claimWindow(RecognitionRun& run, BatchText text)
{
    const RunClaim claim = m_host.observeRun(run, text);
    if (claim == RunClaim::Busy)
        QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")),
                             TranslateText(QStringLiteral("Another batch run is under way. Start "
                                                          "this one when it has finished.")));
    return claim == RunClaim::Observed;
}

RunOptions TFormPDF::runOptions(const BatchSettings& settings) const
{
    RunOptions options;
    options.parallel = settings.parallel;
    options.downscale = settings.downscale;
    options.cleanUp = settings.cleanUp;
    options.pdfDpi = settings.pdf.dpi;
    options.trainedDataFolder = settings.trainedDataFolder;
    options.title = settings.title;
    options.batchFolder = m_batchFolder;
    return options;
}

// The list may change while the run goes on; the run keeps its files.
BatchList TFormPDF::batchList(const BatchSettings& settings) const
{
    BatchList list;
    list.files = listedFiles();
    list.ranges = listedPageRanges();
    for (const QString& path : std::as_const(list.files))
        if (const QByteArray password = pdfPassword(path); !password.isEmpty())
            list.passwords.insert(path, password);
    list.readPagesWithText = settings.readPagesWithText;
    list.pdf = settings.pdf;
    if (m_toolTimeLimitMs > 0)
        list.pdf.toolTimeLimitMs = m_toolTimeLimitMs;
    list.folder = m_batchFolder;
    return list;
}

void TFormPDF::watchRun()
{
    RecognitionRun* run = m_run.get();
    connect(run, &RecognitionRun::listingFile, this, &TFormPDF::showFileProgress);
    connect(run, &RecognitionRun::toolLogged, MemoCMD, &QPlainTextEdit::setPlainText);
    connect(run, &RecognitionRun::noted, this, &TFormPDF::setStatusText);
    connect(run, &RecognitionRun::readingBegins, this, &TFormPDF::showReadingBegins);
    connect(run, &RecognitionRun::pageStarted, this, [this](int number) {
        if (number > 0)
            showPageStarted(number);
        emit pageShown();
    });
    connect(run, &RecognitionRun::pageDone, this,
            [this] { ProgressBar1->setValue(m_run->pagesEnded()); });
    // After the main window has taken the run's result, which it shows
    // before anything this window says about the run.
    connect(run, &RecognitionRun::finished, this, &TFormPDF::runFinished, Qt::QueuedConnection);
}

void TFormPDF::showFileProgress(int row, const QString& path)
{
    setStatusText(
        FormatText(TranslateText(QStringLiteral("Processing %s...")), {nativePath(path)}));
    ProgressBar1->setValue((row - 1) * kStepsPerFile);
}

void TFormPDF::showReadingBegins()
{
    unsetCursor();
    if (m_run->notes().isEmpty())
        setStatusText(QString());
    ProgressBar1->setRange(0, std::max(1, m_run->pagesToRead()));
    ProgressBar1->setValue(m_run->pagesBefore());
    ProgressBar1->show();
}

void TFormPDF::showPageStarted(int number)
{
    setStatusText(
        FormatText(TranslateText(QStringLiteral("Reading Page %s...")),
                   {QString::number(number) + u'/' + QString::number(m_run->pagesToRead())}));
}

// A run that found nothing to read leaves the window open for another; one
// that read its pages to the end closes it, and one stopped with pages left
// offers to go on.
void TFormPDF::runFinished(bool stopped)
{
    unsetCursor();
    if (!m_run->failure().isEmpty()) {
        ProgressBar1->hide();
        setButtonsEnabled(true);
        QMessageBox::critical(this, TranslateText(QStringLiteral("ERROR")), m_run->failure());
        return;
    }
    if (m_run->canGoOn()) {
        offerToContinue();
        return;
    }
    const bool readNothing = m_run->pagesRead() == 0 && m_run->pagesTaken() == 0;
    if (m_run->pagesToRead() == 0 && readNothing) {
        ProgressBar1->hide();
        setButtonsEnabled(true);
        if (!stopped)
            warnNothingRead(m_run->notes());
        return;
    }
    // Every page failed (none could be drawn, say): told as for a list
    // that gave nothing to read, never a silent end.
    if (readNothing && !stopped)
        warnNothingRead(m_run->notes());
    QApplication::beep();
    close();
    deleteLater();
}

void TFormPDF::warnNothingRead(const QStringList& notes)
{
    QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")),
                         (QStringList{TranslateText(QStringLiteral("Nothing to read!"))} + notes)
                             .join(QStringLiteral("\n\n")));
}

} // namespace scrivo
