// SPDX-License-Identifier: GPL-3.0-or-later
// The run controller's side of the batch windows: the choices a batch runs
// with, the busy state with STOP, the page preview and the result.
#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/imageworkspace.h"
#include "app/ui/memoeditor.h"
#include "app/ui/runcontroller.h"
#include "common/core/translation.h"
#include "common/ui/themeicons.h"
#include "image/ui/imageview.h"
#include "ocr/core/catalogue.h"
#include "ocr/core/enginesetup.h"
#include "text/ui/memotext.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace scrivo
{

BatchSettings RunController::batchSettings() const
{
    const OcrOptions options = m_hooks.ocrOptions();
    BatchSettings batch;
    batch.pdf = pdfEngineSettings();
    batch.dataFolder = m_context.dataFolder;
    batch.parallel = options.parallel;
    batch.downscale = options.downscale;
    batch.trainedDataFolder = m_context.trainedDataFolder;
    batch.title = m_hooks.documentTitle();
    batch.cleanUp = options.cleanUp;
    batch.readPagesWithText = settings::isOn(m_context.settingsValue(settings::kReadPagesWithText));
    // The window owns its batch windows, so it outlives the callbacks.
    batch.storeReadPagesWithText = [&context = m_context](bool on) {
        context.setSettingsValue(settings::kReadPagesWithText, settings::onOff(on));
    };
    batch.scannerValues = m_hooks.scannerValues;
    batch.storeScannerValues = m_hooks.storeScannerValues;
    return batch;
}

// The values a single run takes (see takeEngine and startPipeline).
PageEngineSettings RunController::checkedEngineSettings()
{
    const OcrOptions options = m_hooks.ocrOptions();
    const LanguageChoice& choice = options.language;
    const LanguageCatalogue& catalogue = m_hooks.catalogue();
    catalogue.checkSelectedLanguage(choice.selectedIndex,
                                    [this](const QString& caption, const QString& text) {
                                        QMessageBox::warning(m_window, caption, text);
                                    });
    PageEngineSettings recipe;
    recipe.dataPath = catalogue.tessdataDir() + u'/';
    recipe.language = catalogue.BuildLanguageString(choice.multilingual, choice.selectedIndex);
    recipe.mode = options.engineMode;
    recipe.pageMode = options.pageMode;
    return recipe;
}

std::unique_ptr<TTesseractOCR4> RunController::takeSpareEngine(const PageEngineSettings& settings)
{
    if (!settings.mode)
        return nullptr;
    return m_preparer->takeSpare(
        engineRecipe(settings.dataPath, settings.language, *settings.mode));
}

// One run at a time: a batch waits for a run of this window, and a second
// batch for the first, since all batches share the batch folder.
RunClaim RunController::observeRun(RecognitionRun& run, BatchText text)
{
    if (m_state.running())
        return RunClaim::Busy;
    if (text == BatchText::Replaces && !m_editor.confirmReplacingEdits())
        return RunClaim::Declined;
    const PageEngineSettings engine = checkedEngineSettings();
    run.setEngine(engine, takeSpareEngine(engine));
    beginBatch(run, text);
    connect(&run, &RecognitionRun::pageStarted, this,
            [this](int, const QImage& picture) { showBatchPage(picture); });
    connect(&run, &RecognitionRun::finished, this, [this, &run] {
        // Observed again if it goes on.
        disconnect(&run, nullptr, this, nullptr);
        endBatch(run.takeOutcome());
    });
    return RunClaim::Observed;
}

void RunController::beginBatch(RecognitionRun& run, BatchText text)
{
    m_state = {RunPhase::Running, true};
    m_batchRun = &run;
    m_batchPageShown = false;
    m_batchContinues = text == BatchText::Continues;
    m_textBeforeBatch = m_editor.text();
    m_idleStatus = m_hooks.statusText();
    m_idleStartEnabled = ButtonStart->isEnabled();
    m_lastRunText.clear();
    // STOP works whether or not a picture was open.
    ButtonStart->setEnabled(true);
    ButtonStart->setText(TranslateText(QStringLiteral("STOP")));
    ButtonStart->setIcon(themeIcon(QStringLiteral("stop")));
    m_runStart.start();
    showRunBusy();
}

// The batch makes a document of its own, never pages added to an earlier
// run's (a batch that goes on hands over all its pages when it ends).
void RunController::showBatchPage(const QImage& picture)
{
    if (!m_batchPageShown) {
        m_batchPageShown = true;
        // Emptied as an edit: clear() would also empty the undo history.
        if (!m_batchContinues) {
            m_editor.selectAll();
            m_editor.removeSelectedText();
        }
        m_image.hideSelection();
        m_documents.drop();
    }
    // Shown first, so the preview is made at the size the view has then.
    m_hooks.showImagePage();
    m_image.view()->setPreviewPicture(picture);
}

void RunController::endBatch(RunOutcome outcome)
{
    m_batchRun = nullptr;
    ProgressBar1->setValue(0);
    takeElapsedText();
    // The batch may have taken the spare engine.
    prepareSpareEngine();
    if (!m_batchPageShown) {
        // Nothing was read: the window is as it was before the batch.
        m_textBeforeBatch.reset();
        m_state = {};
        m_hooks.showStatus(m_idleStatus);
        ButtonStart->setEnabled(m_idleStartEnabled);
        returnToIdle();
        return;
    }
    placeBatchText(outcome);
    m_hooks.showText(false);
    const QString elapsed = FormatText(
        TranslateText(outcome.stopped ? QStringLiteral("Interrupted by user (Elapsed Time: %s sec)")
                                      : QStringLiteral("Finished (Elapsed Time: %s sec)")),
        {m_elapsedText});
    const QString counts =
        FormatText(TranslateText(QStringLiteral("Pages read: %s of %s. Skipped: %s.")),
                   {QString::number(outcome.pagesRead), QString::number(outcome.pagesQueued),
                    QString::number(outcome.notes.size())});
    const QString taken =
        outcome.pagesTaken > 0
            // Worded as the searchable PDF's save counts the same pages.
            ? u' ' +
                  FormatText(TranslateText(QStringLiteral("Pages that kept their own text: %s.")),
                             {QString::number(outcome.pagesTaken)})
            : QString();
    const QString remarks =
        outcome.remarks.isEmpty() ? QString() : u' ' + outcome.remarks.join(u' ');
    finishRun(elapsed + u' ' + counts + taken + remarks, !outcome.stopped);
    // The view holds the last page shown, or no picture when the pages
    // were taken as they were: nothing for Start OCR to read then.
    ButtonStart->setEnabled(!m_image.view()->picture().isNull());
    m_state = {};
    m_documents.takeBatch(outcome);
    showBatchSummary(outcome);
}

// A batch that goes on adds its text after the editor's, untouched until
// then, so Ctrl+Z takes back only the added part. Everything else a batch
// did to the editor, from its start to its end, becomes one step that
// Ctrl+Z takes back.
void RunController::placeBatchText(const RunOutcome& outcome)
{
    int firstLine = 0;
    if (m_batchContinues) {
        firstLine = m_editor.appendText(outcome.text);
    } else {
        m_hooks.placeText(outcome.text);
        if (m_textBeforeBatch)
            foldEditsSince(&m_editor, *m_textBeforeBatch);
    }
    m_textBeforeBatch.reset();
    // Marked last: folding the edits sets the whole text again.
    m_editor.markDoubtfulWords(outcome.doubtfulWords, firstLine);
}

// Skipped files and pages are told in a message that does not hold up the
// window: the text is there meanwhile.
void RunController::showBatchSummary(const RunOutcome& outcome)
{
    if (outcome.notes.isEmpty())
        return;
    auto* box =
        new QMessageBox(QMessageBox::Warning, TranslateText(QStringLiteral("WARNING")),
                        m_hooks.statusText() + QStringLiteral("\n\n") + outcome.notes.join(u'\n'),
                        QMessageBox::Ok, m_window);
    box->setObjectName(QStringLiteral("BatchSummary"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace scrivo
