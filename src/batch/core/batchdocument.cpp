// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/batchdocument.h"

#include "common/core/error.h"
#include "ocr/core/engine.h"

namespace scrivo
{

BatchDocument::BatchDocument(const QString& trainedDataFolder, const QString& title)
    : layouts(title)
{
    try {
        pdf = std::make_unique<SearchablePdf>(trainedDataFolder, title);
    } catch (const ScrivoError& failure) {
        error = failure.message();
    }
}

void BatchDocument::addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int index)
{
    // Cut before taking the lock: the other engines go on meanwhile.
    std::vector<DoubtfulWordCrop> doubtful = doubtfulWordCrops(engine.RecognisedWords(), picture);
    std::lock_guard lock(mutex);
    doubtfulWords[index] = std::move(doubtful);
    outOfOrder = outOfOrder || index < m_lastIndex;
    m_lastIndex = index;
    // The layouts first: the PDF page replaces the engine's picture.
    layouts.addPage(engine, picture, ppi);
    if (!pdf)
        return;
    try {
        pdf->addPage(engine, picture);
    } catch (const ScrivoError& failure) {
        // The text is the batch's result; the document is told about when
        // the user asks for it.
        pdf.reset();
        error = failure.message();
    }
}

} // namespace scrivo
