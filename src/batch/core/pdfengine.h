// SPDX-License-Identifier: GPL-3.0-or-later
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
    PdfProblem problem = PdfProblem::None;
};

// The page count of pdf; 0, with the reason, when the engine cannot read
// it. The built-in engine opens a locked file with password; the tools are
// never given one (it would show in their command line).
PageCount countPdfPages(const PdfEngineSettings& engine, const QString& pdf,
                        const ToolKeepGoing& keepGoing = {}, const QByteArray& password = {});

// The reason the tools' page count log gives for a file with no pages.
PdfProblem pdfInfoProblem(const QString& log);

struct PdfRendering {
    RenderSummary summary;
    QString log; // the tool run's log (external tools only)
};

// Writes the pages of pdf as <outputRoot>-000001.png, ... in page order.
// progress is asked before each page (built-in engine) or every 50 ms
// while the tool runs (page 0 of 0); false stops the rendering.
PdfRendering renderPdfPages(const PdfEngineSettings& engine, const QString& pdf,
                            const QString& outputRoot, const PageProgress& progress = {},
                            const QByteArray& password = {});

} // namespace scrivo
