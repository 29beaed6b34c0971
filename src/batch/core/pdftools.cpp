// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/pdftools.h"

#include "common/core/textfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace scrivo
{
namespace
{

QString commandLine(const ToolCommand& command)
{
    QStringList parts{command.program};
    for (const QString& argument : command.arguments)
        parts << (argument.contains(u' ') ? u'"' + argument + u'"' : argument);
    return parts.join(u' ');
}

const QString kFooter = QStringLiteral("Processing completed successfully.\n") + QString(34, u'*') +
                        QStringLiteral("\n\n");

// A path that could read as an option is made absolute first.
QString asArgument(const QString& path)
{
    // An absolute path never starts with '-', so a file named like "-r" is not taken for an
    // option.
    return QFileInfo(path).absoluteFilePath();
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

int pageCountFromPdfInfo(const QString& output)
{
    static const QString kKey = QStringLiteral("pages:");
    QString candidate;
    bool found = false;
    for (const QString& line : output.split(u'\n')) {
        // Lines are lowered before matching, so "Pages:" matches. Each match overwrites the
        // candidate, so the last one wins.
        const QString lowered = trimControl(line.toLower());
        if (!lowered.startsWith(kKey))
            continue;
        candidate = trimControl(lowered.mid(kKey.size()));
        found = true;
    }
    if (!found)
        return 0;
    bool ok = false;
    const int count = candidate.toInt(&ok, 10);
    // "Pages:  12" gives "12" and so 12. "12 pages" fails to parse, and "0" or "-3" are not above
    // 0, so each of these gives 0.
    return ok && count > 0 ? count : 0;
}

ToolResult RunConsoleCommand(const ToolCommand& command, int timeLimitMs,
                             const ToolKeepGoing& keepGoing)
{
    ToolResult result;
    result.log = commandLine(command) + QStringLiteral("\nCommencing processing...\n");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(command.workingFolder);
    // With standard input on the null device, a tool asking for input reads end of file instead of
    // waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(command.program, command.arguments, QIODevice::ReadOnly);
    // A tool that does not start skips the loop; its log has the header and footer and nothing
    // between.
    result.started = process.waitForStarted();
    QElapsedTimer clock;
    clock.start();
    while (result.started && process.state() != QProcess::NotRunning) {
        // Returns true once the tool ends within this 50 ms round, which is also how often
        // keepGoing is called.
        if (process.waitForFinished(50))
            break;
        // Output is collected each round, so the log grows while the tool runs.
        result.log += QString::fromLocal8Bit(process.readAll());
        result.cancelled = keepGoing && !keepGoing();
        // A cancel takes precedence, so timedOut and cancelled are never both set. The limit
        // counts from just after the start and is checked once per round.
        result.timedOut = !result.cancelled && clock.elapsed() >= timeLimitMs;
        if (result.cancelled || result.timedOut) {
            process.kill();
            // Waits up to 5 s for the killed tool before its last output is read.
            process.waitForFinished(5000);
            break;
        }
    }
    // Picks up what the tool wrote after the last round.
    result.log += QString::fromLocal8Bit(process.readAll()) + kFooter;
    return result;
}

QString xpdfRenderToolPath(const QString& executableDir)
{
    return QDir(executableDir).filePath(QStringLiteral("xpdf/pdftopng"));
}

std::optional<PdfTools> findPdfTools(const QString& executableDir, const QString& fallbackFolder)
{
    const QString xpdfFolder = QDir(executableDir).filePath(QStringLiteral("xpdf"));
    const QString xpdfInfo = QDir(xpdfFolder).filePath(QStringLiteral("pdfinfo"));
    const QString xpdfRender = xpdfRenderToolPath(executableDir);
    // The system-path tools get this working folder. The xpdf pair below uses its own folder,
    // which exists whenever both its tools do.
    const QString workingFolder = QFileInfo(xpdfFolder).isDir() ? xpdfFolder : fallbackFolder;
    // Both xpdf tools must be there. One of them alone falls through to the system-path pair,
    // which also needs both.
    if (isExecutableFile(xpdfInfo) && isExecutableFile(xpdfRender))
        return PdfTools{xpdfInfo, xpdfRender, xpdfFolder, false};
    const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString render = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (info.isEmpty() || render.isEmpty())
        return std::nullopt;
    return PdfTools{info, render, workingFolder, true};
}

ToolCommand pageCountCommand(const PdfTools& tools, const QString& pdf)
{
    return {tools.info, {asArgument(pdf)}, tools.workingFolder};
}

ToolCommand pageImagesCommand(const PdfTools& tools, const QString& pdf, const QString& outputRoot,
                              int dpi)
{
    QStringList arguments;
    // pdftoppm writes PPM by default, so it is asked for PNG; the xpdf tool writes PNG as it is.
    if (tools.pdftoppm)
        arguments << QStringLiteral("-png");
    // The tool adds each page's number to outputRoot; normalizePageImageNames then brings these to
    // the six-digit names.
    arguments << QStringLiteral("-r") << QString::number(dpi) << asArgument(pdf)
              << asArgument(outputRoot);
    return {tools.render, arguments, tools.workingFolder};
}

} // namespace scrivo
