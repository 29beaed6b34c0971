// SPDX-License-Identifier: GPL-3.0-or-later
// The run controller: one recognition from the Start button to the text.
#include "app/ui/runcontroller.h"

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/imageworkspace.h"
#include "app/ui/memoeditor.h"
#include "app/ui/runclock.h"
#include "app/ui/screencursor.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "common/ui/buttonmenu.h"
#include "common/ui/themeicons.h"
#include "image/core/handoffpicture.h"
#include "image/core/imageloading.h"
#include "image/core/regionmath.h"
#include "image/ui/imageview.h"
#include "ocr/core/catalogue.h"
#include "ocr/core/enginesetup.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace scrivo
{

RunController::RunController(AppContext& context, ImageWorkspace& image, MemoEditor& editor,
                             QWidget* window, QWidget* controls, Hooks hooks)
    : m_context(context), m_image(image), m_editor(editor), m_window(window),
      m_hooks(std::move(hooks)),
      m_documents(context, window,
                  {m_hooks.showStatus, m_hooks.documentTitle, m_hooks.saveSuggestion,
                   [this] { return m_state.running(); }, [this] { return m_editor.text(); }}),
      m_preparer(std::make_unique<EnginePreparer>())
{
    setObjectName(QStringLiteral("RunController"));
    createControls(controls);
}

RunController::~RunController()
{
    // A preparation under way is left to end on its own.
    m_preparer.reset();
    // A run under way is stopped and awaited; its end report must not reach
    // a window that is going away.
    m_singleRun.reset();
    m_engineInputImage = QImage();
    // The hand-off file is a run's record, of no use after the window
    // (megabytes beside the program in a portable folder).
    QFile::remove(handOffPath());
    // The busy cursor of a run or batch under way goes with the window.
    if (m_state.running())
        setScreenCursor(Qt::ArrowCursor);
}

void RunController::createControls(QWidget* controls)
{
    ProgressBar1 = new QProgressBar(controls);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(ScaleDimension(controls, 17));

    ButtonStart = new QPushButton(TranslateText(QStringLiteral("Start OCR")), controls);
    ButtonStart->setObjectName(QStringLiteral("ButtonStart"));
    ButtonStart->setIcon(themeIcon(QStringLiteral("sign-right")));
    ButtonStart->setFixedSize(ScaleDimension(controls, 200), ScaleDimension(controls, 34));
    QFont bold = ButtonStart->font();
    bold.setBold(true);
    ButtonStart->setFont(bold);
    ButtonStart->setEnabled(false);
    connect(ButtonStart, &QPushButton::clicked, this, &RunController::startOrStop);
}

QString RunController::handOffPath() const
{
    return m_context.dataFolder + QStringLiteral("temp.bmp");
}

void RunController::startOrStop()
{
    if (m_state.phase == RunPhase::Idle) {
        if (m_editor.confirmReplacingEdits())
            startRun();
        return;
    }
    if (m_state.phase == RunPhase::Stopping)
        return;
    if (m_batchRun) {
        // A batch's run ends it (perhaps within the call).
        m_state.phase = RunPhase::Stopping;
        m_batchRun->stop();
        return;
    }
    if (m_singleRun && m_singleRun->running()) {
        // The run ends through its end report.
        m_state.phase = RunPhase::Stopping;
        m_singleRun->stop();
        return;
    }
    // Stopped while its engine was being prepared: the preparation goes on
    // and serves the next run.
    m_preparer->cancelTake();
    m_state.phase = RunPhase::Idle;
    ProgressBar1->setValue(0);
    takeElapsedText();
    finishRun(interruptedText(), false);
}

// Everything that takes a moment (loading a model above all) happens off
// this thread: the click shows the work at once and the engine reads as soon
// as its prepared engine is there. The time counts from the click.
void RunController::startRun()
{
    m_runStart.start();
    m_state.phase = RunPhase::Running;
    m_runOptions = m_hooks.ocrOptions();
    m_lastRunText.clear();
    m_documents.drop();
    ButtonStart->setText(TranslateText(QStringLiteral("STOP")));
    ButtonStart->setIcon(themeIcon(QStringLiteral("stop")));
    const QString idleStatus = m_hooks.statusText();
    showRunBusy();
    try {
        if (m_image.view()->picture().isNull())
            throw ScrivoError(TranslateText(QStringLiteral("There is no picture to read.")));
        m_handOff = handOffBitmap();
        const QRect crop = selectionCrop();
        m_handOffOrigin = crop.topLeft();
        m_handOffWhole = crop.isNull();
        writeHandOffBitmap(m_handOff, handOffPath());
    } catch (...) {
        // Nothing was handed to an engine: the window is idle again and the
        // error goes to the general error display.
        m_hooks.showStatus(idleStatus);
        m_state.phase = RunPhase::Idle;
        returnToIdle();
        // A hand-off file cut short would only mislead.
        QFile::remove(handOffPath());
        throw;
    }
    takeEngine();
}

void RunController::showRunBusy()
{
    setScreenCursor(Qt::BusyCursor);
    m_hooks.showBusy(TranslateText(QStringLiteral("Processing...")));
}

// The part of the picture the selection frame shows; a null rectangle when
// no frame is shown (the whole picture).
QRect RunController::selectionCrop() const
{
    const SelectionFrame* frame = m_image.selection();
    if (frame->isHidden())
        return {};
    const QRect crop = m_image.view()->pictureRectForSelection(frame->geometry());
    if (crop.isEmpty())
        throw ScrivoError(
            TranslateText(QStringLiteral("The selected region lies outside the picture.")));
    return crop;
}

// The picture at its full size, cut to the selection frame when one is
// shown, at the smallest depth that keeps its pixels. The frame stays where
// it is for the next run.
QImage RunController::handOffBitmap() const
{
    QImage picture = m_image.view()->picture();
    if (const QRect crop = selectionCrop(); !crop.isNull())
        CropBitmap(picture, crop.x(), crop.y(), crop.width(), crop.height());
    return handOffPicture(picture);
}

PdfEngineSettings RunController::pdfEngineSettings() const
{
    const OcrOptions options = m_hooks.ocrOptions();
    PdfEngineSettings engine;
    engine.builtIn = options.builtInPdf;
    engine.dpi = options.pdfDpi;
    engine.executableDir = m_context.environment.executableDir;
    engine.fallbackFolder = m_context.dataFolder;
    return engine;
}

std::optional<EngineRecipe> RunController::engineRecipeFor(const OcrOptions& options) const
{
    const LanguageCatalogue& catalogue = m_hooks.catalogue();
    const QString language = catalogue.BuildLanguageString(options.language.multilingual,
                                                           options.language.selectedIndex);
    if (!options.engineMode || language.isEmpty())
        return std::nullopt;
    return engineRecipe(catalogue.tessdataDir() + u'/', language, *options.engineMode);
}

void RunController::prepareSpareEngine()
{
    if (!m_window->isVisible())
        return;
    if (const auto recipe = engineRecipeFor(m_hooks.ocrOptions()))
        m_preparer->prepare(*recipe);
}

// The previous run's pipeline goes; the chosen language is checked
// (warnings come before the engine is wanted) and the engine for the current
// choices is taken from the preparer, at once when its spare matches.
void RunController::takeEngine()
{
    m_singleRun.reset();
    m_engineInputImage = QImage();
    const auto warn = [this](const QString& caption, const QString& text) {
        QMessageBox::warning(m_window, caption, text);
    };
    m_hooks.catalogue().checkSelectedLanguage(m_runOptions.language.selectedIndex, warn);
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
void RunController::engineArrived(std::unique_ptr<TTesseractOCR4> engine, bool initialised,
                                  const EngineRecipe& recipe)
{
    if (!engine) {
        m_state.phase = RunPhase::Idle;
        m_hooks.showStatus(QString());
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

// The run of one page: the searchable PDF shows the opened file as it is,
// or the changed picture without loss, as large as it is at its resolution.
void RunController::startPipeline(std::unique_ptr<TTesseractOCR4> engine,
                                  const EngineRecipe& recipe)
{
    RunOptions options;
    options.cleanUp = m_runOptions.cleanUp;
    options.trainedDataFolder = m_context.trainedDataFolder;
    options.title = m_hooks.documentTitle();
    options.doubtfulWordCrops = false;
    options.pagesWithoutLayers = true;
    m_engineInputImage = m_handOff;
    m_singleResult = PageResult{};
    m_singleRun = std::make_unique<RecognitionRun>(options);
    RecognitionRun& run = *m_singleRun;
    connect(&run, &RecognitionRun::pageProgress, ProgressBar1, &QProgressBar::setValue);
    connect(&run, &RecognitionRun::pageDone, this,
            [this](const PageResult& result) { m_singleResult = result; });
    connect(&run, &RecognitionRun::finished, this, [this](bool) { singleRunEnded(); });
    run.setEngine({recipe.dataPath, recipe.language, recipe.mode, m_runOptions.pageMode},
                  std::move(engine));
    run.start(onePageQueue(m_handOff, handOffPixelsPerInch(m_handOff), untouchedOpenedFile(),
                           options.title));
}

void RunController::pictureOpened(const QString& path)
{
    m_openedPicture = {path, m_image.view()->picture().cacheKey()};
}

// The file the picture was opened from, when the run reads all of it as it
// was opened: the searchable PDF then shows the file itself.
QString RunController::untouchedOpenedFile() const
{
    if (!m_handOffWhole || m_image.view()->picture().cacheKey() != m_openedPicture.key)
        return {};
    return m_openedPicture.path;
}

// The engine's boxes lie on the picture it was handed, which may be the
// selected region of the picture the view shows.
void RunController::markDoubtfulWords(std::vector<RecognisedWord> words)
{
    for (RecognisedWord& word : words)
        word.box.translate(m_handOffOrigin);
    m_editor.markDoubtfulWords(words, m_image.view()->picture());
}

void RunController::endFailedRun(const QString& initFailure)
{
    finishRun(TranslateText(QStringLiteral("Failed!")), false);
    m_state.phase = RunPhase::Idle;
    QApplication::beep();
    // A damaged language file would fail every run alike: say which and how
    // to mend it.
    prepareSpareEngine();
    if (!initFailure.isEmpty())
        QMessageBox::warning(m_window, TranslateText(QStringLiteral("WARNING")), initFailure);
}

// A run that was stopped or failed keeps the editor's text unless the engine
// delivered some; any replacement is one edit that Ctrl+Z takes back. Only
// a finished run counts as the run's own text (the batch collects that).
void RunController::singleRunEnded()
{
    ProgressBar1->setValue(0);
    const bool stopped = m_state.stopping();
    const bool read = m_singleResult.outcome == PageResult::Outcome::Read;
    const bool failed = !stopped && !read;
    const QString& text = m_singleResult.text;
    if (!(stopped || failed) || !text.isEmpty())
        m_hooks.placeText(text);
    if (!(stopped || failed)) {
        markDoubtfulWords(m_singleResult.layout.words);
        RunOutcome outcome = m_singleRun->takeOutcome();
        if (read)
            m_documents.takeRun(outcome);
    }
    m_lastRunText = (stopped || failed) ? QString() : text;
    takeElapsedText();
    if (stopped)
        finishRun(interruptedText(), false);
    else if (failed)
        finishRun(TranslateText(QStringLiteral("Failed!")), false);
    else
        finishRun(FormatText(TranslateText(QStringLiteral("Finished (Elapsed Time: %s sec)")),
                             {m_elapsedText}),
                  true);
    QApplication::beep();
    m_state.phase = RunPhase::Idle;
    m_documents.refreshLayoutItems();
    prepareSpareEngine();
}

void RunController::finishRun(const QString& status, bool success)
{
    if (success) {
        // A batch offers its own document once it has ended.
        m_documents.setSearchablePdfAvailable(!m_state.batch && m_documents.hasRunPage());
        m_hooks.showText(true);
    }
    m_hooks.showStatus(status);
    returnToIdle();
}

void RunController::returnToIdle()
{
    ButtonStart->setText(TranslateText(QStringLiteral("Start OCR")));
    ButtonStart->setIcon(themeIcon(QStringLiteral("sign-right")));
    setScreenCursor(Qt::ArrowCursor);
}

void RunController::takeElapsedText()
{
    m_elapsedText =
        formatElapsedSeconds(m_runStart.isValid() ? m_runStart.elapsed() : 0, QLocale());
}

QString RunController::interruptedText() const
{
    return FormatText(TranslateText(QStringLiteral("Interrupted by user (Elapsed Time: %s sec)")),
                      {m_elapsedText});
}

void RunController::clear()
{
    m_documents.drop();
    // The last run's pipeline holds its page; an ended one goes with it.
    if (!m_state.running()) {
        m_singleRun.reset();
        m_engineInputImage = QImage();
    }
    m_documents.refreshLayoutItems();
}

} // namespace scrivo
