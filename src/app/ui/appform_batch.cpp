// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the batch window: opening it and "Use All
// Processor Cores" (what a batch asks of the window is the run controller's).
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "batch/ui/pdfform.h"

#include <QAction>

namespace scrivo
{

TFormPDF* TAppForm::openBatchWindow()
{
    // A new window each time, with its own empty list.
    auto* form = new TFormPDF(*m_run, this);
    // The view shows the batch's pages, which are no one file.
    connect(form, &TFormPDF::pageShown, this, [this] { setSourceFile(QString()); });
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

} // namespace scrivo
