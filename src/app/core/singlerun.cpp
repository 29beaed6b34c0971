// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/singlerun.h"

#include "batch/core/batchpages.h"
#include "image/core/handoffpicture.h"
#include "ocr/core/searchablepdf.h"

namespace scrivo
{

// Fed on the worker while the engine holds the page, read on the owner's
// thread after the pipeline has finished (its end report orders the two).
struct SingleRun::Documents {
    Documents(const std::vector<PageSource>& page, const QString& title)
        : layouts(title), pages(page)
    {
    }
    LayoutDocuments layouts;
    // The searchable PDF's page, and the clean-up's way back to it.
    BatchPages pages;
};

namespace
{

// The page the searchable PDF shows: the opened file as it is, or the
// changed picture without loss, as large as it is at its resolution.
PageSource searchableSource(const SingleRunInput& input)
{
    if (!input.openedFile.isEmpty())
        return PageSource::file(input.openedFile);
    PageSource changed = PageSource::inMemory(input.picture, searchablePageDpi(input.picture));
    // Named in the layout documents after the file it came from.
    changed.path = input.title;
    return changed;
}

} // namespace

SingleRun::SingleRun(const SingleRunInput& input)
    : m_documents(std::make_shared<Documents>(std::vector{searchableSource(input)}, input.title))
{
    PipelineSettings settings;
    settings.engine = input.engine;
    if (input.cleanUp)
        settings.prepare = [documents = m_documents](const QImage& picture, int ppi, int index) {
            return documents->pages.cleanUp(picture, ppi, index);
        };
    // The layouts first: the PDF's text layer leaves the engine a blank
    // picture.
    settings.afterRecognition = [documents = m_documents](TTesseractOCR4& engine,
                                                          const QImage& picture, int ppi,
                                                          int index) {
        documents->layouts.addPage(engine, picture, ppi, index,
                                   documents->pages.layoutPlacement(index, picture, ppi));
        documents->pages.addLayer(engine, picture, ppi, index);
    };
    m_pipeline = std::make_unique<PagePipeline>(
        std::vector{PageSource::inMemory(input.picture, handOffPixelsPerInch(input.picture))},
        std::move(settings));
}

SingleRun::~SingleRun() = default;

SingleRunDocuments SingleRun::takeDocuments(bool read)
{
    SingleRunDocuments taken;
    if (!read)
        return taken;
    taken.layouts = std::move(m_documents->layouts);
    taken.searchablePages = m_documents->pages.pages();
    return taken;
}

} // namespace scrivo
