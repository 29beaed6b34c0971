// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the batch window: opening it and the PDF engine
// menu (what a batch asks of the window is the run controller's).
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "batch/core/pdftools.h"
#include "batch/ui/pdfform.h"
#include "common/core/translation.h"
#include "common/ui/confirmdialog.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>

namespace scrivo
{

TFormPDF* TAppForm::openBatchWindow()
{
    // A new window each time, with its own empty list.
    auto* form = new TFormPDF(*m_run, this);
    rememberBatchWindowPlace(form);
    form->show();
    return form;
}

void TAppForm::ExtractPDFFiles1Click()
{
    openBatchWindow();
}

void TAppForm::UseAllProcessorCores1Click()
{
    m_context->setSettingsValue(settings::kParallelBatch,
                                settings::parallelBatchValue(UseAllProcessorCores1->isChecked()));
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
