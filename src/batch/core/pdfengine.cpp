// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/pdfengine.h"

#include "batch/core/pagefiles.h"
#include "common/core/translation.h"

#include <QDir>
#include <QFileInfo>

namespace scrivo
{
namespace
{

// pdfinfo answers at once; a tool that does not is not waited for long.
constexpr int kPageCountTimeLimitMs = 60 * 1000;

QString missingTool(const PdfEngineSettings& engine)
{
    // Names the xpdf folder's tool even when the search also tried the system path.
    return TranslateText(QStringLiteral("File not found!")) + u' ' +
           QDir::toNativeSeparators(xpdfRenderToolPath(engine.executableDir));
}

} // namespace

PdfRendering renderPdfPagesWithTools(const PdfEngineSettings& engine, const QString& pdf,
                                     const QString& outputRoot, const PageProgress& progress)
{
    PdfRendering rendering;
    // The external tools are used whatever engine.builtIn says. With none found, nothing is
    // written and the log stays empty.
    const auto tools = findPdfTools(engine.executableDir, engine.fallbackFolder);
    if (!tools) {
        rendering.summary.problem = missingTool(engine);
        return rendering;
    }
    // The tool's own progress is not read, so progress only sees page 0 of 0. Without a callback
    // the tool runs on.
    const ToolKeepGoing keepGoing = [&progress] { return !progress || progress(0, 0); };
    const ToolResult result = RunConsoleCommand(
        pageImagesCommand(*tools, pdf, outputRoot, engine.dpi), engine.toolTimeLimitMs, keepGoing);
    rendering.log = result.log;
    // Renaming comes before counting, so pages the tool numbered its own way get the six-digit
    // names. Its result is not checked here.
    normalizePageImageNames(outputRoot);
    // Counted from the files on disk, so a run stopped early reports the pages it had already
    // written.
    rendering.summary.written = int(listPageImages(outputRoot).size());
    // Only the time limit sets a problem here; a cancelled run returns with the problem empty.
    if (result.timedOut)
        rendering.summary.problem = FormatText(
            TranslateText(QStringLiteral("Time limit reached: %s was stopped after %s pages.")),
            {QDir::toNativeSeparators(pdf), QString::number(rendering.summary.written)});
    return rendering;
}

PdfProblem pdfInfoProblem(const QString& log)
{
    // The password text is checked first, so a log that also contains "Error" still reads as a
    // password problem. Both checks are case-sensitive.
    if (log.contains(QStringLiteral("Incorrect password")))
        return PdfProblem::NeedsPassword;
    if (log.contains(QStringLiteral("Error")))
        return PdfProblem::Damaged;
    return PdfProblem::None;
}

PageCount countPdfPages(const PdfEngineSettings& engine, const QString& pdf,
                        const ToolKeepGoing& keepGoing, const QByteArray& password)
{
    if (engine.builtIn) {
        const PdfPageInfo info = popplerPageInfo(pdf, password);
        // The built-in engine gives no log.
        return {info.pages, QString(), info.problem};
    }
    const auto tools = findPdfTools(engine.executableDir, engine.fallbackFolder);
    // No tools: the message goes into the log field, with no PdfProblem.
    if (!tools)
        return {0, missingTool(engine), PdfProblem::None};
    // The password is never passed; only keepGoing and the fixed one-minute limit bound the run.
    const ToolResult result =
        RunConsoleCommand(pageCountCommand(*tools, pdf), kPageCountTimeLimitMs, keepGoing);
    PageCount count{pageCountFromPdfInfo(result.log), result.log, PdfProblem::None};
    if (count.pages == 0)
        count.problem = QFileInfo(pdf).isFile() ? pdfInfoProblem(result.log) : PdfProblem::Missing;
    return count;
}

} // namespace scrivo
