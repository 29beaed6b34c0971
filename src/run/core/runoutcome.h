// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/layoutdocument.h"
#include "ocr/core/searchabledocument.h"
#include "ocr/core/searchablepdf.h"
#include "text/core/doubtfulwords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace scrivo
{

// What a run hands to the window that shows its result when it ends (or
// stops with pages left: then the texts so far, and the documents stay with
// the run until it has read its last page).
struct RunOutcome {
    QString text; // the page texts joined in queue order
    // The text of every page delivered since the run began (text, and what
    // earlier parts of a run that went on after STOP delivered before it):
    // what the documents' words are, for the editor's corrections.
    QString wholeText;
    int pagesQueued = 0;
    int pagesRead = 0;
    // PDF pages that carried text, taken as they were instead of read.
    int pagesTaken = 0;
    QStringList notes;   // skipped files and pages with the reasons
    QStringList remarks; // for the status bar, after the counts
    bool stopped = false;
    // The recognised pages as one searchable PDF made of the pictures the
    // engines read (null when none went in), or why it could not be made:
    // it stands in for the searchable pages when a source PDF cannot be kept.
    std::unique_ptr<SearchablePdf> searchablePdf;
    QString searchablePdfError;
    // The recognised pages as hOCR and ALTO XML, in the user's pixels.
    LayoutDocuments layouts;
    // Every queued page as the user has it, with the text layers of those
    // recognised (empty when no page has text).
    QList<SearchablePdfPage> searchablePages;
    // The engine's doubtful words of the pages in text, placed by their line
    // and column in it, each with its surroundings on the page.
    std::vector<DoubtfulWordCrop> doubtfulWords;
};

} // namespace scrivo
