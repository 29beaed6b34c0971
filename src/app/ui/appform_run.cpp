// SPDX-License-Identifier: GPL-3.0-or-later
// The run controller: one recognition from the Start button to the text.
#include "app/core/settingkeys.h"
#include "app/core/singlerun.h"
#include "app/ui/appform.h"
#include "app/ui/languagebar.h"
#include "app/ui/memoeditor.h"
#include "app/ui/pagecontrol.h"
#include "app/ui/runclock.h"
#include "app/ui/screencursor.h"
#include "app/ui/textworkspace.h"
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
#include <QImageReader>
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
    if (m_runState.phase == RunPhase::Idle) {
        startRun();
        return;
    }
    if (m_runState.phase == RunPhase::Stopping)
        return;
    if (m_batchStop) {
        // A batch: its pipeline ends it.
        m_runState.phase = RunPhase::Stopping;
        // The batch may end within the call, and that drops m_batchStop.
        const std::function<void()> stop = m_batchStop;
        stop();
        return;
    }
    if (m_singleRun) {
        // The run ends through its pipeline's end report.
        m_runState.phase = RunPhase::Stopping;
        m_singleRun->pipeline().cancel();
        return;
    }
    // Stopped while its engine was being prepared: the preparation goes on
    // and serves the next run.
    m_preparer->cancelTake();
    m_runState.phase = RunPhase::Idle;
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
    m_runState.phase = RunPhase::Running;
    m_runOptions = currentOcrOptions();
    m_lastRunText.clear();
    dropSearchablePdf();
    ButtonStart->setText(TranslateText(QStringLiteral("STOP")));
    ButtonStart->setIcon(themeIcon(QStringLiteral("stop")));
    const QString idleStatus = statusText();
    showRunBusy();
    try {
        m_handOff = handOffBitmap();
        const QRect crop = selectionCrop();
        m_handOffOrigin = crop.topLeft();
        m_handOffWhole = crop.isNull();
        writeHandOffBitmap(m_handOff, handOffPath());
    } catch (...) {
        // Nothing was handed to an engine: the window is idle again and the
        // error goes to the general error display.
        setStatusText(idleStatus);
        m_runState.phase = RunPhase::Idle;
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

// The one place the recognition choices are read from the controls.
OcrOptions TAppForm::currentOcrOptions() const
{
    OcrOptions options;
    options.engineMode = FirstCheckedEngineMode(
        {Auto1->isChecked(), esseract1->isChecked(), LSTM1->isChecked(), Combined1->isChecked()});
    options.pageMode = FirstCheckedPageSegMode(
        {ReadSingleBlock1->isChecked(), DetectLayout1->isChecked(), FindSparseText1->isChecked()});
    options.language = m_languages->choice();
    options.cleanUp = CleanUpPagesAutomatically1->isChecked();
    options.downscale = AutomaticallyDownscaleLargeImages1->isChecked();
    options.parallel = UseAllProcessorCores1->isChecked();
    options.builtInPdf = PDFium1->isChecked();
    options.pdfDpi = settings::pdfDpiFrom(m_context->settingsValue(settings::kPdfDpi));
    return options;
}

std::optional<EngineRecipe> TAppForm::engineRecipeFor(const OcrOptions& options) const
{
    const LanguageCatalogue& catalogue = m_languages->catalogue();
    const QString language = catalogue.BuildLanguageString(options.language.multilingual,
                                                           options.language.selectedIndex);
    if (!options.engineMode || language.isEmpty())
        return std::nullopt;
    return engineRecipe(catalogue.tessdataDir() + u'/', language, *options.engineMode);
}

void TAppForm::prepareSpareEngine()
{
    if (!isVisible())
        return;
    if (const auto recipe = engineRecipeFor(currentOcrOptions()))
        m_preparer->prepare(*recipe);
}

// The previous run's pipeline goes; the chosen language is checked
// (warnings come before the engine is wanted) and the engine for the current
// choices is taken from the preparer, at once when its spare matches.
void TAppForm::TesseractCreate()
{
    m_singleRun.reset();
    m_engineInputImage = QImage();
    const auto warn = [this](const QString& caption, const QString& text) {
        QMessageBox::warning(this, caption, text);
    };
    m_languages->catalogue().checkSelectedLanguage(m_runOptions.language.selectedIndex, warn);
    const auto recipe = engineRecipeFor(m_runOptions);
    if (!recipe) {
        endFailedRun();
        return;
    }
    m_preparer->take(*recipe, [this, recipe = *recipe](std::unique_ptr<TTesseractOCR4> engine,
                                                       bool initialised) {
        engineArrived(std::move(engine), initialised, recipe);
    });
}

// The engine goes into the run's pipeline, which reads with it and frees it
// on its worker; one that did not start is freed on a worker too.
void TAppForm::engineArrived(std::unique_ptr<TTesseractOCR4> engine, bool initialised,
                             const EngineRecipe& recipe)
{
    if (!engine) {
        m_runState.phase = RunPhase::Idle;
        setStatusText(QString());
        returnToIdle();
        throw ScrivoError(TranslateText(QStringLiteral("Tesseract library is not loaded")));
    }
    if (!initialised) {
        const QString reason = engine->InitFailureReason();
        releaseInBackground(std::move(engine));
        endFailedRun(reason);
        return;
    }
    startPipeline(std::move(engine), recipe);
}

void TAppForm::startPipeline(std::unique_ptr<TTesseractOCR4> engine, const EngineRecipe& recipe)
{
    SingleRunInput input;
    input.picture = m_handOff;
    input.jpegFile = untouchedJpegFile();
    input.engine = {recipe.dataPath, recipe.language, recipe.mode, m_runOptions.pageMode};
    input.cleanUp = m_runOptions.cleanUp;
    input.title = m_text->documentTitle();
    m_engineInputImage = m_handOff;
    m_singleResult = PageResult{};
    m_singleRun = std::make_unique<SingleRun>(input);
    PagePipeline& pipeline = m_singleRun->pipeline();
    connect(&pipeline, &PagePipeline::pageProgress, this,
            [this](int, int percent) { ProgressBar1->setValue(percent); });
    connect(&pipeline, &PagePipeline::pageDone, this,
            [this](const PageResult& result) { m_singleResult = result; });
    connect(&pipeline, &PagePipeline::finished, this, [this](bool) { singleRunEnded(); });
    pipeline.giveEngine(std::move(engine));
    pipeline.start();
}

// The file the picture was opened from, when the run reads all of it as it
// was opened and it is a JPEG: the searchable PDF then keeps its bytes.
QString TAppForm::untouchedJpegFile() const
{
    if (!m_handOffWhole || m_openedPicture.path.isEmpty() ||
        Image1->picture().cacheKey() != m_openedPicture.key)
        return {};
    return QImageReader::imageFormat(m_openedPicture.path) == "jpeg" ? m_openedPicture.path
                                                                     : QString();
}

// The engine's boxes lie on the picture it was handed, which may be the
// selected region of the picture the view shows.
void TAppForm::markDoubtfulWords(std::vector<RecognisedWord> words)
{
    for (RecognisedWord& word : words)
        word.box.translate(m_handOffOrigin);
    Memo1->markDoubtfulWords(words, Image1->picture());
}

void TAppForm::endFailedRun(const QString& initFailure)
{
    finishRun(TranslateText(QStringLiteral("Failed!")), false);
    m_runState.phase = RunPhase::Idle;
    QApplication::beep();
    // A damaged language file would fail every run alike: say which and how
    // to mend it.
    prepareSpareEngine();
    if (!initFailure.isEmpty())
        QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")), initFailure);
}

// A run that was stopped or failed keeps the editor's text unless the engine
// delivered some; any replacement is one edit that Ctrl+Z takes back. Only
// a finished run counts as the run's own text (the batch collects that).
void TAppForm::singleRunEnded()
{
    ProgressBar1->setValue(0);
    const bool stopped = m_runState.stopping();
    const bool read = m_singleResult.outcome == PageResult::Outcome::Read;
    const bool failed = !stopped && !read;
    const QString& text = m_singleResult.text;
    if (!(stopped || failed) || !text.isEmpty())
        m_text->setText(text);
    if (!(stopped || failed)) {
        markDoubtfulWords(m_singleResult.layout.words);
        SingleRunDocuments documents = m_singleRun->takeDocuments(read);
        m_runLayouts = std::move(documents.layouts);
        m_runSearchablePages = std::move(documents.searchablePages);
    }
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
    m_runState.phase = RunPhase::Idle;
    refreshLayoutItems();
    prepareSpareEngine();
}

void TAppForm::finishRun(const QString& status, bool success)
{
    if (success) {
        PageControl1->setTabVisible(1, true);
        m_text->setSaveEnabled(true);
        // A batch offers its own document once it has ended.
        setSearchablePdfAvailable(!m_runState.batch && !m_runSearchablePages.isEmpty());
        PageControl1->setCurrentIndex(1);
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

} // namespace scrivo
