// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/pdftools.h"
#include "batch/core/popplerpages.h"

#include <QString>
#include <functional>

namespace scrivo
{

// Which engine turns PDF pages into pictures, and how.
struct PdfEngineSettings {
    bool builtIn = true; // Poppler; otherwise the external tools
    int dpi = 300;
    QString executableDir;  // where the "xpdf" tool folder is looked for
    QString fallbackFolder; // the tools' working folder when it does not exist
    int toolTimeLimitMs = 15 * 60 * 1000;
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

// Asked every 50 ms while the tool runs, as page 0 of 0; false stops it.
using PageProgress = std::function<bool(int page, int pages)>;

struct RenderSummary {
    int written = 0; // page pictures written
    QString problem; // why the run stopped early; empty when it did not
};

struct PdfRendering {
    RenderSummary summary;
    QString log; // the tool run's log
};

// The page tools write the pages of pdf as <outputRoot>-000001.png, ... in
// page order, whichever engine the settings choose: Poppler never writes
// page files, it draws each page when the run reads it (readablePdfPage).
// The tools are never given a password.
PdfRendering renderPdfPagesWithTools(const PdfEngineSettings& engine, const QString& pdf,
                                     const QString& outputRoot, const PageProgress& progress = {});

} // namespace scrivo
