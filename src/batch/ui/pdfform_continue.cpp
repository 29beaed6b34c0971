// SPDX-License-Identifier: GPL-3.0-or-later
// A batch stopped with pages left goes on: "Continue" reads the pages not
// read yet and adds their text after the editor's; "Start Over" reads the
// whole list again. Changing the list ends the offer.
#include "batch/ui/pdfform.h"
#include "common/core/translation.h"
#include "run/core/recognitionrun.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace scrivo
{

// The hOCR and ALTO documents are written page after page and completed
// when saved, so they stay with the run until it is read to its end.
void TFormPDF::offerToContinue()
{
    ProgressBar1->hide();
    Button2->setText(TranslateText(QStringLiteral("Continue")));
    ButtonStartOver->show();
    setButtonsEnabled(true);
    // Counted as the main window counts: the pages of the ranges only.
    setStatusText(
        FormatText(
            TranslateText(QStringLiteral("Stopped before page %s of %s.")),
            {QString::number(m_run->nextPageNumber()), QString::number(m_run->pagesQueued())}) +
        u' ' +
        TranslateText(QStringLiteral("The hOCR and ALTO XML documents are made when the batch "
                                     "has been read to its end.")));
    QApplication::beep();
}

void TFormPDF::continueRun()
{
    if (!claimWindow(*m_run, BatchText::Continues))
        return;
    setButtonsEnabled(false);
    m_run->goOn();
}

// The list changed or the user starts over: what the stopped run kept goes.
void TFormPDF::endOffer()
{
    if (!m_run || !m_run->canGoOn())
        return;
    m_run.reset();
    Button2->setText(TranslateText(QStringLiteral("Start")));
    ButtonStartOver->hide();
    Button2->setEnabled(ListView1->rowCount() > 0);
}

void TFormPDF::ButtonStartOverClick()
{
    endOffer();
    Button2Click();
}

} // namespace scrivo
