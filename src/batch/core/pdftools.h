// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace scrivo
{

// The page count in the captured output of a pdfinfo run: the last line
// that starts with "pages:" (any case, surrounding blanks ignored) names
// it; 0 when there is none or its value is not a decimal number.
int pageCountFromPdfInfo(const QString& output);

// One run of an external tool, started directly (no shell) with an
// argument list, its standard output and error captured together.
struct ToolCommand {
    QString program;
    QStringList arguments;
    QString workingFolder;
};

struct ToolResult {
    // The command line, the runner's header, the captured output and the
    // runner's footer, as the batch window's hidden log keeps them.
    QString log;
    bool started = false;
    bool timedOut = false;
    bool cancelled = false;
};

// Called about every 50 ms while the tool runs: keeps a window painting or
// checks for a stop. Returning false ends the tool.
using ToolKeepGoing = std::function<bool()>;

// Runs the tool to its end, or ends it when timeLimitMs has passed or
// keepGoing returns false.
ToolResult RunConsoleCommand(const ToolCommand& command, int timeLimitMs,
                             const ToolKeepGoing& keepGoing = {});

// The page-count and page-picture tools: pdfinfo and pdftopng from the
// "xpdf" folder beside the executable when both are there, otherwise
// pdfinfo and pdftoppm from the system's search path.
struct PdfTools {
    QString info;
    QString render;
    QString workingFolder;
    bool pdftoppm = false;
};

// The xpdf folder's page-picture tool, the path the search starts with.
QString xpdfRenderToolPath(const QString& executableDir);
// Empty when no page-picture tool is found. fallbackFolder is the working
// folder when the xpdf folder does not exist.
std::optional<PdfTools> findPdfTools(const QString& executableDir, const QString& fallbackFolder);

ToolCommand pageCountCommand(const PdfTools& tools, const QString& pdf);
// The page pictures of pdf at dpi pixels per inch under outputRoot.
ToolCommand pageImagesCommand(const PdfTools& tools, const QString& pdf, const QString& outputRoot,
                              int dpi);

} // namespace scrivo
