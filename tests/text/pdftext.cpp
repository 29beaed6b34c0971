// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace scrivo::test
{

namespace
{

// pdftotext writes the word text HTML-escaped.
QString unescapeHtml(QString text)
{
    // &amp; goes last so that "&amp;lt;" becomes "&lt;" and not "<".
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QList<PdfTextLine> pageLines(const QString& page)
{
    // Captures xMin, yMin, xMax and the word's text; yMax is matched but not kept.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<PdfTextLine> lines;
    auto it = word.globalMatch(page);
    while (it.hasNext()) {
        const auto m = it.next();
        const double top = m.captured(2).toDouble();
        const QString text = unescapeHtml(m.captured(4));
        // Words of one line share their top within a fraction of a point,
        // though a word of a fallback font may sit a little higher.
        if (!lines.isEmpty() && std::abs(lines.last().top - top) < 3) {
            // A later word on the line only moves the right edge; left and top stay those of the
            // line's first word.
            lines.last().text += u' ' + text;
            lines.last().right = m.captured(3).toDouble();
        } else {
            // Example: after a line at top 98, a word at top 100.2 (difference 2.2) joins it,
            // while one at 112 starts a new line.
            lines.append({text, m.captured(1).toDouble(), top, m.captured(3).toDouble()});
        }
    }
    return lines;
}

} // namespace

QString runPdfTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // A run longer than 60 seconds or a nonzero exit gives an empty string, the same as no output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<QList<PdfTextLine>> pdfTextLines(const QString& path)
{
    const QString html = runPdfTool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<QList<PdfTextLine>> pages;
    // Splitting at the page tag leaves everything before the first page in parts[0], which is
    // skipped; each later part runs to the next page.
    const QStringList parts = html.split(QStringLiteral("<page "));
    for (qsizetype i = 1; i < parts.size(); ++i)
        pages.append(pageLines(parts.at(i)));
    return pages;
}

QString pdfInfoField(const QString& path, const QString& field)
{
    const QString report = runPdfTool(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : report.split(u'\n')) {
        // The field must open the line and be followed at once by a colon; for "Pages:     3" and
        // field Pages the value is "3".
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return QString();
}

} // namespace scrivo::test
