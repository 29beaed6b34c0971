// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/core/pagewriters.h"

#include "common/core/error.h"
#include "ocr/core/engine.h"

namespace scrivo
{

void DoubtfulWordsWriter::addPage(TTesseractOCR4& engine, const RecognisedPicture& page)
{
    std::vector<DoubtfulWordCrop> crops = doubtfulWordCrops(engine.RecognisedWords(), page.picture);
    std::lock_guard lock(m_mutex);
    m_pages[page.place] = std::move(crops);
}

void DoubtfulWordsWriter::handOver(const RunEnd& end, RunOutcome& outcome)
{
    std::lock_guard lock(m_mutex);
    for (int index = end.from; index < end.to; ++index) {
        const auto page = m_pages.find(index);
        if (page == m_pages.end())
            continue;
        for (DoubtfulWordCrop& crop : page->second) {
            const auto place =
                end.texts.placeInJoined(index, {crop.word.line, crop.word.column}, end.from);
            if (!place)
                continue;
            crop.word.line = place->line;
            crop.word.column = place->column;
            outcome.doubtfulWords.push_back(std::move(crop));
        }
        m_pages.erase(page);
    }
}

LayoutWriter::LayoutWriter(const QString& title, std::shared_ptr<const BatchPages> pages)
    : m_layouts(title), m_pages(std::move(pages))
{
}

void LayoutWriter::addPage(TTesseractOCR4& engine, const RecognisedPicture& page)
{
    m_layouts.addPage(engine, page.picture, page.ppi, page.place,
                      m_pages->layoutPlacement(page.place, page.picture, page.ppi));
}

// Written page after page and completed when saved: they go out once the
// run has read its last page.
void LayoutWriter::handOver(const RunEnd& end, RunOutcome& outcome)
{
    if (end.last)
        outcome.layouts = std::move(m_layouts);
}

StandInPdfWriter::StandInPdfWriter(const QString& trainedDataFolder, const QString& title,
                                   QList<SearchablePdfPage> pages)
    : m_trainedDataFolder(trainedDataFolder), m_title(title), m_pages(std::move(pages))
{
}

// Reading the sources through takes a fraction of what a stand-in page costs
// on every page, and happens once, on the first worker with a page.
void StandInPdfWriter::decide()
{
    const bool needed = !unusablePdfSource(m_pages).isEmpty();
    m_pages.clear();
    if (!needed)
        return;
    try {
        auto standIn = std::make_unique<SearchablePdf>(m_trainedDataFolder, m_title);
        std::lock_guard lock(m_mutex);
        m_pdf = std::move(standIn);
    } catch (const ScrivoError& failure) {
        std::lock_guard lock(m_mutex);
        m_error = failure.message();
    }
}

void StandInPdfWriter::addPage(TTesseractOCR4& engine, const RecognisedPicture& page)
{
    std::call_once(m_decided, [this] { decide(); });
    {
        std::lock_guard lock(m_mutex);
        if (!m_pdf || m_failed)
            return;
    }
    try {
        m_pdf->addPage(engine, page.picture, page.place);
    } catch (const ScrivoError& failure) {
        // The text is the run's result; the document's fault is told when
        // the user asks for it.
        std::lock_guard lock(m_mutex);
        m_failed = true;
        m_error = failure.message();
    }
}

void StandInPdfWriter::handOver(const RunEnd& end, RunOutcome& outcome)
{
    if (!end.last)
        return;
    std::lock_guard lock(m_mutex);
    outcome.searchablePdfError = m_error;
    if (!m_failed && m_pdf && m_pdf->pageCount() > 0)
        outcome.searchablePdf = std::move(m_pdf);
}

void TextLayerWriter::addPage(TTesseractOCR4& engine, const RecognisedPicture& page)
{
    m_recognised = true;
    m_pages->addLayer(engine, page.picture, page.ppi, page.place);
}

// The pages go on by their place in the queue: every hand-over holds all of
// them, the layers of those read so far.
void TextLayerWriter::handOver(const RunEnd&, RunOutcome& outcome)
{
    if (m_pages->hasText() || (m_withoutLayers && m_recognised))
        outcome.searchablePages = m_pages->pages();
}

} // namespace scrivo
