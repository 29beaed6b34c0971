// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/pdfengine.h"
#include "ocr/core/layoutdocument.h"
#include "ocr/core/parallelpages.h"
#include "ocr/core/searchabledocument.h"
#include "scan/core/scanoption.h"
#include "text/core/doubtfulwords.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace scrivo
{

class SearchablePdf;

// The main window's choices a batch runs with, read when it starts.
struct BatchSettings {
    PdfEngineSettings pdf;
    QString dataFolder;        // ends with a path separator
    bool parallel = true;      // "Use All Processor Cores"
    bool downscale = false;    // "Automatically Downscale Large Images"
    QString trainedDataFolder; // where the searchable PDF's font is
    QString title;             // the searchable PDF's title
    bool cleanUp = true;       // "Clean Up Pages Automatically"
    // "Read Pages That Already Have Text" of the batch window, and how the
    // window stores it.
    bool readPagesWithText = false;
    std::function<void(bool)> storeReadPagesWithText;
    // The scanner values remembered for a device, and how a scan started
    // here remembers them (shared with the main window's Scan).
    std::function<RememberedValues(const QString& device)> scannerValues;
    std::function<void(const QString& device, const RememberedValues& values)> storeScannerValues;
};

// What a batch hands back when it ends.
struct BatchOutcome {
    QString text; // the page texts joined in queue order
    int pagesQueued = 0;
    int pagesRead = 0;
    // PDF pages that carried text, taken as they were instead of read.
    int pagesTaken = 0;
    QStringList notes;   // skipped files and pages with the reasons
    QStringList remarks; // for the status bar, after the counts
    bool stopped = false;
    // The recognised pages as one searchable PDF (null when none went in),
    // or why it could not be made.
    std::unique_ptr<SearchablePdf> searchablePdf;
    QString searchablePdfError;
    // The recognised pages as hOCR and ALTO XML.
    LayoutDocuments layouts;
    // Every queued page as the user has it, with the text layers of those
    // recognised: the searchable PDF that keeps the user's pages (empty when
    // no page has text). searchablePdf is its stand-in when a source PDF
    // cannot be kept.
    QList<SearchablePdfPage> searchablePages;
    // The engine's doubtful words of the pages in text, placed by their line
    // and column in it, each with its surroundings on the page.
    std::vector<DoubtfulWordCrop> doubtfulWords;
};

// Whether a batch's text replaces the editor's, or is added after it (a
// stopped batch that goes on).
enum class BatchText { Replaces, Continues };

// What the batch window needs from the main window: its choices, the busy
// state with STOP, a preview of the page being read and the result.
class BatchHost
{
public:
    virtual ~BatchHost() = default;

    virtual BatchSettings batchSettings() const = 0;
    virtual QIcon batchIcon(const QString& imageName) const = 0;
    // The engine values a run started now would use. The language checks
    // of a run are made here, once for the whole batch (warnings shown).
    virtual PageEngineSettings batchEngineRecipe() = 0;
    // A ready engine for settings (the window's prepared spare) for the
    // batch's first worker; none when there is none to give.
    virtual std::unique_ptr<TTesseractOCR4> takeSpareEngine(const PageEngineSettings& settings)
    {
        (void)settings;
        return nullptr;
    }
    // Claims the window for a batch: false while another batch or a run is
    // under way. Until endBatch the window looks busy and its Start button
    // reads STOP, which calls onStop. text: whether the batch's text will
    // replace the editor's or be added after it.
    virtual bool beginBatch(std::function<void()> onStop, BatchText text) = 0;
    // Asked before a batch whose text will replace the editor's: false when
    // the user keeps the editor's unsaved edits (the batch does not start).
    virtual bool mayReplaceText() { return true; }
    // The page an engine is reading now, as a preview. The first page of a
    // batch whose text replaces the editor's also empties the editor.
    virtual void showBatchPage(const QImage& picture) = 0;
    // The batch is over: the text (when a page was shown) goes to the editor,
    // as one edit that Ctrl+Z takes back, with its doubtful words marked; the
    // window is idle again, saying what was read and skipped.
    virtual void endBatch(BatchOutcome outcome) = 0;
};

} // namespace scrivo
