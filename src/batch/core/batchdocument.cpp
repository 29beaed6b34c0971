// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/batchdocument.h"

#include "common/core/error.h"
#include "ocr/core/engine.h"

namespace scrivo
{

BatchDocument::BatchDocument(const QString& trainedDataFolder, const QString& title,
                             QList<SearchablePdfPage> pages)
    : layouts(title), m_trainedDataFolder(trainedDataFolder), m_title(title),
      m_pages(std::move(pages))
{
}

// Reading the sources through takes a fraction of what a stand-in page costs
// on every page, and happens once, on the first worker with a page.
void BatchDocument::decideOnStandIn()
{
    const bool needed = !unusablePdfSource(m_pages).isEmpty();
    m_pages.clear();
    if (!needed)
        return;
    try {
        auto standIn = std::make_unique<SearchablePdf>(m_trainedDataFolder, m_title);
        std::lock_guard lock(mutex);
        pdf = std::move(standIn);
    } catch (const ScrivoError& failure) {
        std::lock_guard lock(mutex);
        error = failure.message();
    }
}

void BatchDocument::addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int index,
                            const LayoutPlacement& placement)
{
    // Each page goes to its place: the other engines go on meanwhile.
    std::vector<DoubtfulWordCrop> doubtful = doubtfulWordCrops(engine.RecognisedWords(), picture);
    {
        std::lock_guard lock(mutex);
        doubtfulWords[index] = std::move(doubtful);
    }
    // The layouts first: the PDF page replaces the engine's picture.
    layouts.addPage(engine, picture, ppi, index, placement);
    std::call_once(m_decided, [this] { decideOnStandIn(); });
    {
        std::lock_guard lock(mutex);
        if (!pdf || pdfFailed)
            return;
    }
    try {
        pdf->addPage(engine, picture, index);
    } catch (const ScrivoError& failure) {
        // The text is the batch's result; the document is told about when
        // the user asks for it.
        std::lock_guard lock(mutex);
        pdfFailed = true;
        error = failure.message();
    }
}

std::unique_ptr<SearchablePdf> BatchDocument::takePdf()
{
    std::lock_guard lock(mutex);
    if (pdfFailed || !pdf || pdf->pageCount() == 0)
        return nullptr;
    return std::move(pdf);
}

} // namespace scrivo
