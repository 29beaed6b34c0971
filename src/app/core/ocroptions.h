// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/engine.h"
#include "ocr/core/enginesetup.h"

#include <optional>

namespace scrivo
{

// The choices a recognition takes from the window, taken once as a value:
// the single run keeps the value it started with, and the batch's settings
// are made from it, so a menu touched while the engine loads does not change
// a run that has begun.
struct OcrOptions {
    // "OCR Engine" and "OCR Mode": the first checked item of each; no engine
    // mode means no run, no page mode leaves the engine its own.
    std::optional<TOcrEngineMode> engineMode;
    std::optional<TessPageSegMode> pageMode;
    // The recognition language drop-down and "Multilingual".
    LanguageChoice language;
    bool cleanUp = true;    // "Clean Up Pages Automatically"
    bool downscale = false; // "Automatically Downscale Large Images"
    bool parallel = true;   // "Use All Processor Cores"
    bool builtInPdf = true; // the PDF engine: Poppler, otherwise Xpdf
    int pdfDpi = 300;       // the resolution PDF pages are drawn at
};

} // namespace scrivo
