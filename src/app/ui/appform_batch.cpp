// The main window's side of the batch window: opening it, the PDF engine
// menu, and the run hooks the batch window drives.
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "app/ui/pagecontrol.h"
#include "app/ui/themeicons.h"
#include "batch/core/pdftools.h"
#include "batch/ui/pdfform.h"
#include "common/core/translation.h"
#include "common/ui/confirmdialog.h"
#include "image/core/handoffpicture.h"
#include "image/core/imageloading.h"
#include "image/ui/imageview.h"
#include "ocr/core/catalogue.h"
#include "ocr/core/enginesetup.h"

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
    form->show();
    return form;
}

void TAppForm::ExtractPDFFiles1Click()
{
    openBatchWindow();
}

PdfEngineSettings TAppForm::pdfEngineSettings() const
{
    PdfEngineSettings engine;
    engine.builtIn = PDFium1->isChecked();
    engine.dpi = settings::pdfDpiFrom(m_context->settingsValue(settings::kPdfDpi));
    engine.executableDir = m_context->environment.executableDir;
    engine.fallbackFolder = m_context->dataFolder;
    return engine;
}

QString TAppForm::batchDataFolder() const
{
    return m_context->dataFolder;
}

QIcon TAppForm::batchIcon(const QString& imageName) const
{
    return themeIcon(imageName);
}

void TAppForm::beginBatchRecognition()
{
    Memo1->clear();
    hideShape();
    // The batch makes a document of its own, never pages added to an
    // earlier run's.
    dropSearchablePdf();
}

void TAppForm::deliverBatchText(const QString& text)
{
    PageControl1->setTabVisible(1, true);
    setMemoText(text);
    PageControl1->setCurrentIndex(1);
    PageControl1Change();
    offerBatchSearchablePdf();
}

bool TAppForm::parallelBatch() const
{
    return UseAllProcessorCores1->isChecked();
}

void TAppForm::UseAllProcessorCores1Click()
{
    m_context->setSettingsValue(settings::kParallelBatch,
                                settings::parallelBatchValue(UseAllProcessorCores1->isChecked()));
}

// The values TesseractCreate and startRecognition take for one run.
PageEngineSettings TAppForm::batchEngineRecipe()
{
    const LanguageChoice choice{CheckBox1->isChecked(), ComboBox1->currentIndex()};
    m_catalogue->checkSelectedLanguage(choice.selectedIndex,
                                       [this](const QString& caption, const QString& text) {
                                           QMessageBox::warning(this, caption, text);
                                       });
    PageEngineSettings recipe;
    recipe.dataPath = m_catalogue->tessdataDir() + u'/';
    recipe.language = m_catalogue->BuildLanguageString(choice.multilingual, choice.selectedIndex);
    recipe.mode = checkedEngineMode();
    recipe.pageMode = checkedPageMode();
    return recipe;
}

PagePicture TAppForm::batchHandOff() const
{
    QImage picture = handOffBitmap();
    const int ppi = handOffPixelsPerInch(picture);
    return {std::move(picture), ppi};
}

void TAppForm::beginParallelBatch(std::function<void()> onStop)
{
    m_batchStop = std::move(onStop);
    m_runFlags.StopRequested = false;
    m_runFlags.OcrRunning = true;
    m_lastRunText.clear();
    ButtonStart->setText(TranslateText(QStringLiteral("STOP")));
    ButtonStart->setIcon(themeIcon(QStringLiteral("stop")));
    m_runStart.start();
    showRunBusy();
}

void TAppForm::addBatchPage(TTesseractOCR4& engine, const QImage& picture)
{
    addBatchSearchablePage(engine, picture);
}

void TAppForm::endParallelBatch(bool stopped)
{
    m_batchStop = nullptr;
    ProgressBar1->setValue(0);
    takeElapsedText();
    finishRun(FormatText(TranslateText(
                             stopped ? QStringLiteral("Interrupted by user (Elapsed Time: %s sec)")
                                     : QStringLiteral("Finished (Elapsed Time: %s sec)")),
                         {m_elapsedText}),
              !stopped);
    m_runFlags.OcrRunning = false;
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
