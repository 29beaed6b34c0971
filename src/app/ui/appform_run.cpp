// SPDX-License-Identifier: GPL-3.0-or-later
// The run controller: one recognition from the Start button to the text.
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "app/ui/pagecontrol.h"
#include "app/ui/runclock.h"
#include "app/ui/screencursor.h"
#include "app/ui/themeicons.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "image/core/handoffpicture.h"
#include "image/core/imageloading.h"
#include "image/core/regionmath.h"
#include "image/ui/imageview.h"
#include "ocr/core/enginepreparer.h"
#include "ocr/core/enginesetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace scrivo
{

QString TAppForm::handOffPath() const
{
    return m_context->dataFolder + QStringLiteral("temp.bmp");
}

void TAppForm::ButtonStartClick()
{
    if (ButtonStart->text() != TranslateText(QStringLiteral("STOP"))) {
        startRun();
        return;
    }
    if (m_batchStop) {
        // A batch: its pipeline ends it.
        m_runFlags.StopRequested = true;
        // The batch may end within the call, and that drops m_batchStop.
        const std::function<void()> stop = m_batchStop;
        stop();
        return;
    }
    if (m_engine && m_engine->Busy()) {
        // The run ends through the engine's end report.
        m_runFlags.StopRequested = true;
        m_engine->CancelRecognize();
        return;
    }
    // Stopped while its engine was being prepared: the preparation goes on
    // and serves the next run.
    m_preparer->cancelTake();
    m_runFlags.OcrRunning = false;
    ProgressBar1->setValue(0);
    takeElapsedText();
    finishRun(
        FormatText(TranslateText(QStringLiteral("Interrupted by user (Elapsed Time: %s sec)")),
                   {m_elapsedText}),
        false);
}

// Everything that takes a moment (loading a model above all) happens off
// this thread: the click shows the work at once and the engine reads as soon
// as its prepared engine is there. The time counts from the click.
void TAppForm::startRun()
{
    m_runStart.start();
    m_runFlags.StopRequested = false;
    m_lastRunText.clear();
    dropSearchablePdf();
    ButtonStart->setText(TranslateText(QStringLiteral("STOP")));
    ButtonStart->setIcon(themeIcon(QStringLiteral("stop")));
    const QString idleStatus = statusText();
    showRunBusy();
    try {
        m_handOff = handOffBitmap();
        m_handOffOrigin = selectionCrop().topLeft();
        writeHandOffBitmap(m_handOff, handOffPath());
    } catch (...) {
        // Nothing was handed to an engine: the window is idle again and the
        // error goes to the general error display.
        setStatusText(idleStatus);
        returnToIdle();
        throw;
    }
    TesseractCreate();
}

void TAppForm::showRunBusy()
{
    setScreenCursor(Qt::BusyCursor);
    placeProgressBarAboveStatusBar();
    setStatusText(TranslateText(QStringLiteral("Processing...")));
    m_statusPanel->repaint();
}

// The part of the picture the selection frame shows; a null rectangle when
// no frame is shown (the whole picture).
QRect TAppForm::selectionCrop() const
{
    if (PanelShape->isHidden())
        return {};
    const QRect crop =
        cropRectForSelection(Image1->picture().size(), Image1->size(), PanelShape->geometry());
    if (crop.isEmpty())
        throw ScrivoError(
            TranslateText(QStringLiteral("The selected region lies outside the picture.")));
    return crop;
}

// The picture at its full size, cut to the selection frame when one is
// shown, at the smallest depth that keeps its pixels. The frame stays where
// it is for the next run.
QImage TAppForm::handOffBitmap() const
{
    QImage picture = Image1->picture();
    if (const QRect crop = selectionCrop(); !crop.isNull())
        CropBitmap(picture, crop.x(), crop.y(), crop.width(), crop.height());
    return handOffPicture(picture);
}

std::optional<TOcrEngineMode> TAppForm::checkedEngineMode() const
{
    return FirstCheckedEngineMode(
        {Auto1->isChecked(), esseract1->isChecked(), LSTM1->isChecked(), Combined1->isChecked()});
}

std::optional<TessPageSegMode> TAppForm::checkedPageMode() const
{
    return FirstCheckedPageSegMode(
        {ReadSingleBlock1->isChecked(), DetectLayout1->isChecked(), FindSparseText1->isChecked()});
}

std::optional<EngineRecipe> TAppForm::currentEngineRecipe() const
{
    const auto mode = checkedEngineMode();
    const QString language =
        m_catalogue->BuildLanguageString(CheckBox1->isChecked(), ComboBox1->currentIndex());
    if (!mode || language.isEmpty())
        return std::nullopt;
    return engineRecipe(m_catalogue->tessdataDir() + u'/', language, *mode);
}

void TAppForm::prepareSpareEngine()
{
    if (!isVisible())
        return;
    if (const auto recipe = currentEngineRecipe())
        m_preparer->prepare(*recipe);
}

// The previous engine goes; the chosen language is checked (warnings come
// before the engine is wanted) and the engine for the current choices is
// taken from the preparer, at once when its spare matches.
void TAppForm::TesseractCreate()
{
    releaseEngine();
    m_engineInputImage = QImage();
    m_runFlags.OcrRunning = true;
    const auto warn = [this](const QString& caption, const QString& text) {
        QMessageBox::warning(this, caption, text);
    };
    m_catalogue->checkSelectedLanguage(ComboBox1->currentIndex(), warn);
    const auto recipe = currentEngineRecipe();
    if (!recipe) {
        m_engineReady = false;
        endFailedRun();
        return;
    }
    m_preparer->take(*recipe, [this](std::unique_ptr<TTesseractOCR4> engine, bool initialised) {
        engineArrived(std::move(engine), initialised);
    });
}

void TAppForm::engineArrived(std::unique_ptr<TTesseractOCR4> engine, bool initialised)
{
    if (!engine) {
        m_runFlags.OcrRunning = false;
        setStatusText(QString());
        returnToIdle();
        throw ScrivoError(TranslateText(QStringLiteral("Tesseract library is not loaded")));
    }
    m_engine = std::move(engine);
    m_engineReady = initialised;
    m_engine->OnRecognizeProgress = [this](TTesseractOCR4&, int progress, bool&) {
        ProgressBar1->setValue(progress);
    };
    // The report names its engine: while a new run replaces m_engine, the
    // old engine's end report may still arrive with m_engine already empty.
    m_engine->OnRecognizeEnd = [this](TTesseractOCR4& sender, bool) { recognizeEnd(sender); };
    startRecognition();
}

void TAppForm::startRecognition()
{
    if (!m_engineReady) {
        endFailedRun();
        return;
    }
    // The engine gets the picture the hand-off file holds, without reading
    // the file back; a picture it refuses ends the run like an engine that
    // did not start, rather than recognising no image at all.
    if (!m_engine->SetImage(m_handOff, handOffPixelsPerInch(m_handOff))) {
        endFailedRun();
        return;
    }
    m_engineInputImage = m_handOff;
    m_engine->SetRectangle(0, 0, m_handOff.width(), m_handOff.height());
    if (const auto pageMode = checkedPageMode())
        m_engine->SetPageSegMode(*pageMode);
    m_engine->Recognize(true);
}

// The engine's boxes lie on the picture it was handed, which may be the
// selected region of the picture the view shows.
void TAppForm::markDoubtfulWords(const TTesseractOCR4& engine)
{
    std::vector<RecognisedWord> words = engine.RecognisedWords();
    for (RecognisedWord& word : words)
        word.box.translate(m_handOffOrigin);
    Memo1->markDoubtfulWords(words, Image1->picture());
}

void TAppForm::endFailedRun()
{
    finishRun(TranslateText(QStringLiteral("Failed!")), false);
    m_runFlags.OcrRunning = false;
    QApplication::beep();
    // A damaged language file would fail every run alike: say which and how
    // to mend it.
    prepareSpareEngine();
    if (m_engine && !m_engineReady && !m_engine->InitFailureReason().isEmpty())
        QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")),
                             m_engine->InitFailureReason());
}

// A run that was stopped or failed keeps the editor's text unless the engine
// delivered some; any replacement is one edit that Ctrl+Z takes back. Only
// a finished run counts as the run's own text (the batch collects that).
void TAppForm::recognizeEnd(const TTesseractOCR4& sender)
{
    ProgressBar1->setValue(0);
    const bool stopped = m_runFlags.StopRequested;
    const bool failed = !stopped && sender.Failed();
    const QString& text = sender.UTF8Text();
    if (!(stopped || failed) || !text.isEmpty())
        setMemoText(text);
    if (!(stopped || failed))
        markDoubtfulWords(sender);
    m_lastRunText = (stopped || failed) ? QString() : text;
    takeElapsedText();
    if (stopped)
        finishRun(
            FormatText(TranslateText(QStringLiteral("Interrupted by user (Elapsed Time: %s sec)")),
                       {m_elapsedText}),
            false);
    else if (failed)
        finishRun(TranslateText(QStringLiteral("Failed!")), false);
    else
        finishRun(FormatText(TranslateText(QStringLiteral("Finished (Elapsed Time: %s sec)")),
                             {m_elapsedText}),
                  true);
    QApplication::beep();
    m_runFlags.OcrRunning = false;
    refreshLayoutItems();
    prepareSpareEngine();
}

void TAppForm::finishRun(const QString& status, bool success)
{
    if (success) {
        PageControl1->setTabVisible(1, true);
        SaveasText2->setEnabled(true);
        SaveasPDF2->setEnabled(true);
        SaveasDOC2->setEnabled(true);
        // A batch offers its own document once it has ended.
        setSearchablePdfAvailable(!m_runFlags.BatchRunning && m_engine &&
                                  m_engine->HasRecognisedPage());
        PageControl1->setCurrentIndex(1);
        PageControl1Change();
    }
    setStatusText(status);
    returnToIdle();
}

void TAppForm::returnToIdle()
{
    ButtonStart->setText(TranslateText(QStringLiteral("Start OCR")));
    ButtonStart->setIcon(themeIcon(QStringLiteral("sign-right")));
    setScreenCursor(Qt::ArrowCursor);
}

void TAppForm::takeElapsedText()
{
    m_elapsedText =
        formatElapsedSeconds(m_runStart.isValid() ? m_runStart.elapsed() : 0, QLocale());
}

// At teardown a running recognition is cancelled and awaited; its end report
// must not reach a window that is going away. An idle engine is freed on a
// worker, since freeing its model takes a moment.
void TAppForm::releaseEngine()
{
    if (!m_engine)
        return;
    m_engine->OnRecognizeProgress = nullptr;
    m_engine->OnRecognizeEnd = nullptr;
    releaseInBackground(std::move(m_engine));
    m_engineReady = false;
}

} // namespace scrivo
