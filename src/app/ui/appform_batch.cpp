// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the batch window: opening it, the PDF engine
// menu, and what a batch asks of this window (its choices, the busy state
// with STOP, the page preview and the result).
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/languagebar.h"
#include "app/ui/memoeditor.h"
#include "app/ui/pagecontrol.h"
#include "app/ui/scanpart.h"
#include "app/ui/textworkspace.h"
#include "app/ui/themeicons.h"
#include "batch/core/pdftools.h"
#include "batch/ui/pdfform.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "common/ui/confirmdialog.h"
#include "image/ui/imageview.h"
#include "ocr/core/catalogue.h"
#include "ocr/core/enginesetup.h"
#include "ocr/core/searchabledocument.h"
#include "ocr/core/searchablepdf.h"
#include "text/ui/commandfeedback.h"
#include "text/ui/memotext.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace scrivo
{

TFormPDF* TAppForm::openBatchWindow()
{
    // A new window each time, with its own empty list.
    auto* form = new TFormPDF(*this, this);
    rememberBatchWindowPlace(form);
    form->show();
    return form;
}

void TAppForm::ExtractPDFFiles1Click()
{
    openBatchWindow();
}

PdfEngineSettings TAppForm::pdfEngineSettings() const
{
    const OcrOptions options = currentOcrOptions();
    PdfEngineSettings engine;
    engine.builtIn = options.builtInPdf;
    engine.dpi = options.pdfDpi;
    engine.executableDir = m_context->environment.executableDir;
    engine.fallbackFolder = m_context->dataFolder;
    return engine;
}

BatchSettings TAppForm::batchSettings() const
{
    const OcrOptions options = currentOcrOptions();
    BatchSettings batch;
    batch.pdf = pdfEngineSettings();
    batch.dataFolder = m_context->dataFolder;
    batch.parallel = options.parallel;
    batch.downscale = options.downscale;
    batch.trainedDataFolder = m_context->trainedDataFolder;
    batch.title = m_text->documentTitle();
    batch.cleanUp = options.cleanUp;
    batch.readPagesWithText =
        settings::isOn(m_context->settingsValue(settings::kReadPagesWithText));
    batch.storeReadPagesWithText = [this](bool on) {
        m_context->setSettingsValue(settings::kReadPagesWithText, settings::onOff(on));
    };
    // The scan part lives as long as the window, which owns its batch windows.
    batch.scannerValues = [scan = m_scan](const QString& device) {
        return scan->storedValues(device);
    };
    batch.storeScannerValues = [scan = m_scan](const QString& device,
                                               const RememberedValues& values) {
        scan->rememberValues(device, values);
    };
    return batch;
}

QIcon TAppForm::batchIcon(const QString& imageName) const
{
    return themeIcon(imageName);
}

void TAppForm::UseAllProcessorCores1Click()
{
    m_context->setSettingsValue(settings::kParallelBatch,
                                settings::parallelBatchValue(UseAllProcessorCores1->isChecked()));
}

// The values a single run takes (see TesseractCreate and startPipeline).
PageEngineSettings TAppForm::batchEngineRecipe()
{
    const OcrOptions options = currentOcrOptions();
    const LanguageChoice& choice = options.language;
    const LanguageCatalogue& catalogue = m_languages->catalogue();
    catalogue.checkSelectedLanguage(choice.selectedIndex,
                                    [this](const QString& caption, const QString& text) {
                                        QMessageBox::warning(this, caption, text);
                                    });
    PageEngineSettings recipe;
    recipe.dataPath = catalogue.tessdataDir() + u'/';
    recipe.language = catalogue.BuildLanguageString(choice.multilingual, choice.selectedIndex);
    recipe.mode = options.engineMode;
    recipe.pageMode = options.pageMode;
    return recipe;
}

std::unique_ptr<TTesseractOCR4> TAppForm::takeSpareEngine(const PageEngineSettings& settings)
{
    if (!settings.mode)
        return nullptr;
    return m_preparer->takeSpare(
        engineRecipe(settings.dataPath, settings.language, *settings.mode));
}

// One run at a time: a batch waits for a run of this window, and a second
// batch for the first, since all batches share the batch folder.
bool TAppForm::beginBatch(std::function<void()> onStop, BatchText text)
{
    if (m_runState.running())
        return false;
    m_runState = {RunPhase::Running, true};
    m_batchStop = std::move(onStop);
    m_batchPageShown = false;
    m_batchContinues = text == BatchText::Continues;
    m_textBeforeBatch = Memo1->text();
    m_idleStatus = statusText();
    m_idleStartEnabled = ButtonStart->isEnabled();
    m_lastRunText.clear();
    // STOP works whether or not a picture was open.
    ButtonStart->setEnabled(true);
    ButtonStart->setText(TranslateText(QStringLiteral("STOP")));
    ButtonStart->setIcon(themeIcon(QStringLiteral("stop")));
    m_runStart.start();
    showRunBusy();
    return true;
}

// The batch makes a document of its own, never pages added to an earlier
// run's (a batch that goes on hands over all its pages when it ends).
void TAppForm::showBatchPage(const QImage& picture)
{
    if (!m_batchPageShown) {
        m_batchPageShown = true;
        // Emptied as an edit: clear() would also empty the undo history.
        if (!m_batchContinues) {
            Memo1->selectAll();
            Memo1->removeSelectedText();
        }
        hideShape();
        dropSearchablePdf();
    }
    // Shown first, so the preview is made at the size the view has then.
    showImagePage();
    Image1->setPreviewPicture(picture);
}

void TAppForm::endBatch(BatchOutcome outcome)
{
    m_batchStop = nullptr;
    ProgressBar1->setValue(0);
    takeElapsedText();
    // The batch may have taken the spare engine.
    prepareSpareEngine();
    if (!m_batchPageShown) {
        // Nothing was read: the window is as it was before the batch.
        m_textBeforeBatch.reset();
        m_runState = {};
        setStatusText(m_idleStatus);
        ButtonStart->setEnabled(m_idleStartEnabled);
        returnToIdle();
        return;
    }
    PageControl1->setTabVisible(1, true);
    placeBatchText(outcome);
    PageControl1->setCurrentIndex(1);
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
            ? u' ' + FormatText(TranslateText(QStringLiteral("Pages taken as they were: %s.")),
                                {QString::number(outcome.pagesTaken)})
            : QString();
    const QString remarks =
        outcome.remarks.isEmpty() ? QString() : u' ' + outcome.remarks.join(u' ');
    finishRun(elapsed + u' ' + counts + taken + remarks, !outcome.stopped);
    m_runState = {};
    m_searchablePdf = std::move(outcome.searchablePdf);
    m_searchablePdfError = outcome.searchablePdfError;
    m_runLayouts = std::move(outcome.layouts);
    m_batchSearchablePages = std::move(outcome.searchablePages);
    offerBatchSearchablePdf();
    showBatchSummary(outcome);
}

// A batch that goes on adds its text after the editor's, untouched until
// then, so Ctrl+Z takes back only the added part.
void TAppForm::placeBatchText(const BatchOutcome& outcome)
{
    int firstLine = 0;
    if (m_batchContinues) {
        firstLine = Memo1->appendText(outcome.text);
        m_textBeforeBatch.reset();
    } else {
        m_text->setText(outcome.text);
        foldBatchEdits();
    }
    // Marked last: folding the edits sets the whole text again.
    Memo1->markDoubtfulWords(outcome.doubtfulWords, firstLine);
}

// Everything a batch did to the editor, from its start to its end, becomes
// one step that Ctrl+Z takes back.
void TAppForm::foldBatchEdits()
{
    if (m_textBeforeBatch)
        foldEditsSince(Memo1, *m_textBeforeBatch);
    m_textBeforeBatch.reset();
}

// Skipped files and pages are told in a message that does not hold up the
// window: the text is there meanwhile.
void TAppForm::showBatchSummary(const BatchOutcome& outcome)
{
    if (outcome.notes.isEmpty())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, TranslateText(QStringLiteral("WARNING")),
                                statusText() + QStringLiteral("\n\n") + outcome.notes.join(u'\n'),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("BatchSummary"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

// The batch's searchable PDF keeps the user's pages; when a source PDF
// cannot be kept, the document of the recognised pictures stands in.
void TAppForm::saveBatchSearchablePdf(const QString& path)
{
    SearchablePdfOutcome outcome;
    {
        const BusyCursor busy;
        outcome = writeSearchablePdf(path, m_batchSearchablePages, m_context->titleText);
        if (!outcome.saved && m_searchablePdf)
            m_searchablePdf->save(path);
    }
    if (!outcome.saved) {
        const QString note = unusableSourceNote(outcome.unusableSource);
        if (!m_searchablePdf)
            throw ScrivoError(m_searchablePdfError.isEmpty()
                                  ? note
                                  : note + QStringLiteral("\n\n") + m_searchablePdfError);
        setStatusText(note);
        playDefaultSound();
        return;
    }
    setStatusText(TranslateText(QStringLiteral(
                      "Searchable PDF saved. Its hidden text is the text as recognised; "
                      "corrections made in the editor are not in it.")) +
                  u' ' +
                  FormatText(TranslateText(QStringLiteral("Pages that kept their own text: %s.")),
                             {QString::number(outcome.pagesKeptWithOwnText)}));
    playDefaultSound();
}

void TAppForm::Xpdf1Click()
{
    if (!findPdfTools(m_context->environment.executableDir, m_context->dataFolder)) {
        // The engine stays as it was.
        const bool wasXpdf = settings::pdfEngineFrom(
                                 m_context->settingsValue(settings::kPdfEngine)) == settings::kXpdf;
        (wasXpdf ? Xpdf1 : PDFium1)->setChecked(true);
        ShowConfirmDialog(
            this,
            TranslateText(QStringLiteral("File not found!")) + QStringLiteral("\n\n") +
                QDir::toNativeSeparators(xpdfRenderToolPath(m_context->environment.executableDir)),
            QMessageBox::Warning, QMessageBox::Ok, TranslateText(QStringLiteral("Warning")),
            {TranslateText(QStringLiteral("OK"))});
        return;
    }
    m_context->setSettingsValue(settings::kPdfEngine, settings::kXpdf);
}

void TAppForm::PdfDpiClick(int dpi)
{
    m_context->setSettingsValue(settings::kPdfDpi, QString::number(dpi));
}

} // namespace scrivo
