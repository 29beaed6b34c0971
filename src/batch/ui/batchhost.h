// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/pdfengine.h"
#include "scan/core/scanoption.h"

#include <QString>
#include <functional>

namespace scrivo
{

class RecognitionRun;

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

// Whether a run's text replaces the editor's, or is added after it (a
// stopped batch that goes on).
enum class BatchText { Replaces, Continues };

// How the main window answers a batch window that wants to run.
enum class RunClaim {
    Observed, // the window shows the run and takes its result
    Busy,     // another run or batch is under way
    Declined  // the user keeps the editor's unsaved edits
};

// What the batch window needs from the main window: its choices, and a
// window that shows the run (busy with STOP, the page being read, the text
// and documents when it ends).
class BatchHost
{
public:
    virtual ~BatchHost() = default;

    virtual BatchSettings batchSettings() const = 0;
    // Claims the window for run before it starts: until the run finishes
    // the window looks busy, its Start button reads STOP (which stops the
    // run), it previews each page read, and then takes the run's outcome.
    // The run gets the engine the window's choices ask for (the language
    // checked once for the whole batch, warnings shown) and the window's
    // ready spare. text: whether the run's text replaces the editor's
    // (asked first when the editor holds unsaved edits) or is added after it.
    virtual RunClaim observeRun(RecognitionRun& run, BatchText text) = 0;
};

} // namespace scrivo
