#pragma once

#include "batch/core/pdftools.h"
#include "batch/core/popplerpages.h"

#include <QString>

namespace scrivo
{

// Which engine turns PDF pages into pictures, and how.
struct PdfEngineSettings {
    bool builtIn = true; // Poppler; otherwise the external tools
    int dpi = 300;
    QString executableDir;  // where the "xpdf" tool folder is looked for
    QString fallbackFolder; // the tools' working folder when it does not exist
    int toolTimeLimitMs = 15 * 60 * 1000;
    int renderThreads = 1; // pages the built-in engine draws at once
};

struct PageCount {
    int pages = 0;
    QString log; // the tool run's log (external tools only)
};

// The page count of pdf; 0 when the engine cannot read it.
PageCount countPdfPages(const PdfEngineSettings& engine, const QString& pdf,
                        const ToolKeepGoing& keepGoing = {});

struct PdfRendering {
    RenderSummary summary;
    QString log; // the tool run's log (external tools only)
};

// Writes the pages of pdf as <outputRoot>-000001.png, ... in page order.
// progress is asked before each page (built-in engine) or every 50 ms
// while the tool runs (page 0 of 0); false stops the rendering.
PdfRendering renderPdfPages(const PdfEngineSettings& engine, const QString& pdf,
                            const QString& outputRoot, const PageProgress& progress = {});

} // namespace scrivo
