// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/ocroptions.h"
#include "app/core/runstate.h"
#include "app/ui/rundocuments.h"
#include "batch/ui/batchhost.h"
#include "ocr/core/enginepreparer.h"
#include "ocr/core/pagepipeline.h"
#include "run/core/recognitionrun.h"
#include "text/ui/savedialogs.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QProgressBar;
class QPushButton;
class QWidget;

namespace scrivo
{

struct AppContext;
class ImageWorkspace;
class LanguageCatalogue;
class MemoEditor;

// The run controller: Start OCR / STOP with the progress bar, the run state,
// the recognition run of the working picture from the click to the text, the
// engine prepared ahead for the next run, and the main window as an observer
// of a batch window's run. The documents a run leaves are its RunDocuments.
class RunController : public QObject, public BatchHost
{
    Q_OBJECT
public:
    // What the controller asks of the window around it.
    struct Hooks {
        // The recognition choices of the menus at this moment.
        std::function<OcrOptions()> ocrOptions;
        std::function<const LanguageCatalogue&()> catalogue;
        std::function<QString()> statusText;
        std::function<void(const QString&)> showStatus;
        // Work begins: the status shows at once, the progress bar above it.
        std::function<void(const QString&)> showBusy;
        // Replaces the editor's whole text (one edit that Ctrl+Z takes back).
        std::function<void(const QString&)> placeText;
        // Brings the TEXT tab forward; offerSaving also enables the text's
        // save commands.
        std::function<void(bool offerSaving)> showText;
        std::function<void()> showImagePage;
        // The source file's name, and where the save dialogs start.
        std::function<QString()> documentTitle;
        std::function<SaveSuggestion()> saveSuggestion;
        // The scanner values remembered per device (shared with Scan).
        std::function<RememberedValues(const QString&)> scannerValues;
        std::function<void(const QString&, const RememberedValues&)> storeScannerValues;
    };

    // The button and the progress bar go into controls; message boxes and
    // save dialogs belong to window.
    RunController(AppContext& context, ImageWorkspace& image, MemoEditor& editor, QWidget* window,
                  QWidget* controls, Hooks hooks);
    // A run under way is stopped and awaited first.
    ~RunController() override;

    QPushButton* startButton() const { return ButtonStart; }
    QProgressBar* progressBar() const { return ProgressBar1; }
    const RunState& state() const { return m_state; }
    RunDocuments& documents() { return m_documents; }
    // The text the most recent run itself delivered: empty when that run
    // was interrupted or failed, or read nothing.
    const QString& lastRunText() const { return m_lastRunText; }
    // The picture the last run handed to the engine (as the hand-off file
    // holds it).
    const QImage& engineInputImage() const { return m_engineInputImage; }
    // The hand-off file of every run: data folder + "temp.bmp".
    QString handOffPath() const;
    // The PDF engine the menus select, at this moment.
    PdfEngineSettings pdfEngineSettings() const;

    // Start OCR starts a run; STOP stops the run or the batch under way.
    void startOrStop();
    // Has the engine of the next run prepared ahead of time (once the window
    // has been shown).
    void prepareSpareEngine();
    // The view now shows the picture of this file as it was opened.
    void pictureOpened(const QString& path);
    // Clear: the documents go, and the last run's page once it has ended.
    void clear();

    BatchSettings batchSettings() const override;
    RunClaim observeRun(RecognitionRun& run, BatchText text) override;
    // The engine values a run started now would use, its language checked
    // (warnings shown).
    PageEngineSettings checkedEngineSettings();

private:
    void createControls(QWidget* controls);
    void startRun();
    void showRunBusy();
    QRect selectionCrop() const;
    QImage handOffBitmap() const;
    void takeEngine();
    void engineArrived(std::unique_ptr<TTesseractOCR4> engine, bool initialised,
                       const EngineRecipe& recipe);
    void startPipeline(std::unique_ptr<TTesseractOCR4> engine, const EngineRecipe& recipe);
    QString untouchedOpenedFile() const;
    // The recipe of the engine the options ask for; none without an engine
    // mode or a language.
    std::optional<EngineRecipe> engineRecipeFor(const OcrOptions& options) const;
    void markDoubtfulWords(std::vector<RecognisedWord> words);
    void singleRunEnded();
    void finishRun(const QString& status, bool success);
    void returnToIdle();
    // initFailure: why the engine did not start, told in a message box.
    void endFailedRun(const QString& initFailure = {});
    void takeElapsedText();
    QString interruptedText() const;
    std::unique_ptr<TTesseractOCR4> takeSpareEngine(const PageEngineSettings& settings);
    void beginBatch(RecognitionRun& run, BatchText text);
    void showBatchPage(const QImage& picture);
    void endBatch(RunOutcome outcome);
    void placeBatchText(const RunOutcome& outcome);
    void showBatchSummary(const RunOutcome& outcome);

    AppContext& m_context;
    ImageWorkspace& m_image;
    MemoEditor& m_editor;
    QWidget* m_window;
    Hooks m_hooks;
    QPushButton* ButtonStart = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    RunState m_state;
    RunDocuments m_documents;
    std::unique_ptr<EnginePreparer> m_preparer;
    // The last single run, until the next one starts; its engine lives on
    // the pipeline's worker.
    std::unique_ptr<RecognitionRun> m_singleRun;
    PageResult m_singleResult;
    // The options the current or last single run started with.
    OcrOptions m_runOptions;
    QElapsedTimer m_runStart;
    QString m_elapsedText;
    // What the most recent run itself read (empty when it did not finish).
    QString m_lastRunText;
    QImage m_engineInputImage;
    // The picture of the run being started, as written to the hand-off file.
    QImage m_handOff;
    // Where the handed-over picture lies on the view's picture, and whether
    // it is all of it.
    QPoint m_handOffOrigin;
    bool m_handOffWhole = true;
    // The picture file last opened and the view's picture as it was opened
    // (its cache key changes with every filter or turn).
    struct OpenedPicture {
        QString path;
        qint64 key = 0;
    } m_openedPicture;

    // The batch under way, which STOP stops (null otherwise).
    QPointer<RecognitionRun> m_batchRun;
    // Whether the running batch has shown a page (and emptied the editor).
    bool m_batchPageShown = false;
    bool m_batchContinues = false;
    // The status text and Start OCR's state before the batch began, for a
    // batch that read nothing.
    QString m_idleStatus;
    bool m_idleStartEnabled = false;
    // The editor's text when the running batch began.
    std::optional<QString> m_textBeforeBatch;
};

} // namespace scrivo
