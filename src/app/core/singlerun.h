// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/layoutdocument.h"
#include "ocr/core/pagepipeline.h"
#include "ocr/core/searchabledocument.h"

#include <QImage>
#include <QList>
#include <QString>
#include <memory>

namespace scrivo
{

// What the main window's run reads, and how.
struct SingleRunInput {
    // The hand-off picture: the view's picture, or the selected region of it.
    QImage picture;
    // The file the picture was opened from, when the run reads all of it
    // untouched (neither filtered, turned nor cut): the searchable PDF shows
    // the file itself, at its own pixel size and resolution (a JPEG's own
    // bytes), not the shrunk copy the window shows. Empty: none.
    QString openedFile;
    PageEngineSettings engine;
    bool cleanUp = true; // "Clean Up Pages Automatically"
    // The layout documents' title and the name they give the picture: the
    // name of the file it came from (empty for a pasted or scanned one).
    QString title;
};

// What a finished run leaves for the save commands.
struct SingleRunDocuments {
    LayoutDocuments layouts;
    // The run's page with its text layer (the layer is empty when it could
    // not be made); no page when nothing was recognised.
    QList<SearchablePdfPage> searchablePages;
};

// The main window's run of one picture: a page pipeline of one page. The
// engine is used and freed on the pipeline's worker, which also lays out the
// recognised page for hOCR, ALTO XML and the searchable PDF while the engine
// still holds it; the user-interface thread only ever sees the results.
class SingleRun
{
public:
    explicit SingleRun(const SingleRunInput& input);
    ~SingleRun();
    SingleRun(const SingleRun&) = delete;
    SingleRun& operator=(const SingleRun&) = delete;

    PagePipeline& pipeline() { return *m_pipeline; }
    // Once the pipeline has finished: the documents of its page (read says
    // whether the page was recognised).
    SingleRunDocuments takeDocuments(bool read);

private:
    struct Documents;
    std::shared_ptr<Documents> m_documents;
    // Declared last: destroying it waits for the worker, which feeds the
    // documents.
    std::unique_ptr<PagePipeline> m_pipeline;
};

} // namespace scrivo
