// SPDX-License-Identifier: GPL-3.0-or-later
// A batch stopped with pages left goes on: "Continue" reads the pages not
// read yet and adds their text after the editor's; "Start Over" reads the
// whole list again. Changing the list ends the offer.
#include "batch/core/batchdocument.h"
#include "batch/core/batchfolder.h"
#include "batch/ui/pdfform.h"
#include "common/core/error.h"
#include "common/core/translation.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace scrivo
{

int TFormPDF::firstUnreadPage() const
{
    for (int index = m_partStart; index < int(m_done.size()); ++index) {
        if (!m_done[size_t(index)])
            return index;
    }
    return int(m_done.size());
}

// The doubtful words of the pages delivered now, placed in their text.
std::vector<DoubtfulWordCrop> TFormPDF::placedDoubtfulWords(int end)
{
    std::vector<DoubtfulWordCrop> placed;
    std::lock_guard lock(m_document->mutex);
    for (int index = m_partStart; index < end; ++index) {
        const auto page = m_document->doubtfulWords.find(index);
        if (page == m_document->doubtfulWords.end())
            continue;
        for (DoubtfulWordCrop& crop : page->second) {
            const auto place =
                m_run.placeInJoined(index, {crop.word.line, crop.word.column}, m_partStart);
            if (!place)
                continue;
            crop.word.line = place->line;
            crop.word.column = place->column;
            placed.push_back(std::move(crop));
        }
        m_document->doubtfulWords.erase(page);
    }
    return placed;
}

// The searchable PDF that keeps the user's pages goes on by each page's place
// in the queue. The hOCR and ALTO documents are written page after page and
// completed when saved, so they stay here until the batch is read to its end.
void TFormPDF::offerToContinue()
{
    m_canContinue = true;
    unsetCursor();
    ProgressBar1->hide();
    Button2->setText(TranslateText(QStringLiteral("Continue")));
    ButtonStartOver->show();
    setButtonsEnabled(true);
    // Counted as the main window counts: the pages of the ranges only.
    const auto leftOutBefore = std::distance(m_leftOut.begin(), m_leftOut.lower_bound(m_partStart));
    setStatusText(
        FormatText(TranslateText(QStringLiteral("Stopped before page %s of %s.")),
                   {QString::number(m_partStart - leftOutBefore + 1),
                    QString::number(m_run.size() - m_pagesLeftOut)}) +
        u' ' +
        TranslateText(QStringLiteral("The hOCR and ALTO XML documents are made when the batch "
                                     "has been read to its end.")));
    // Pages drawn by the page tools are read from the batch folder.
    if (m_settings.pdf.builtIn) {
        try {
            removeBatchFolder(m_batchFolder);
        } catch (const ScrivoError&) {
            // Left for the next run, which recreates it.
        }
    }
    QApplication::beep();
}

void TFormPDF::continueRun()
{
    if (!claimRun(BatchText::Continues))
        return;
    m_canContinue = false;
    m_stopRequested = false;
    setButtonsEnabled(false);
    m_runIndex.clear();
    std::vector<PageSource> pages;
    for (int index = m_partStart; index < int(m_done.size()); ++index) {
        if (m_done[size_t(index)])
            continue;
        pages.push_back(m_queue[size_t(index)]);
        m_runIndex.push_back(index);
    }
    readPages(std::move(pages));
}

// The list changed or the user starts over: what the stopped run kept goes.
void TFormPDF::endOffer()
{
    if (!m_canContinue)
        return;
    m_canContinue = false;
    m_run = BatchRun();
    m_queue.clear();
    m_done.clear();
    m_leftOut.clear();
    m_partStart = 0;
    m_document.reset();
    m_pages.reset();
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
