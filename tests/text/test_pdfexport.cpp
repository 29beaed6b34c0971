// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdftext.h"
#include "text/core/pdfexport.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using test::pdfInfoField;
using test::PdfTextLine;
using test::pdfTextLines;

// Converts the exporter's 96-dpi page units into PDF points: one unit is 72 / 96 = 0.75 pt, so the
// 50-unit margin the tests expect lands at 37.5 pt.
constexpr double kPointsPerUnit96 = 72.0 / 96.0;

// Fields follow PdfExportSettings' aggregate order: font family, point size, resolution, the title
// that the first test reads back as the PDF Creator, and an empty last field.
PdfExportSettings editorSettings(int dpi = 96, double pointSize = 10)
{
    return {QStringLiteral("Courier New"), pointSize, dpi, QStringLiteral("BRINDLE - Scrivo"),
            QString()};
}

// Produces "line1" to "lineN", counting from one, so each extracted line can be matched by its
// text and the line that spills onto a new page is known by its number.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("line%1").arg(i));
    return lines;
}

class PdfExport : public ::testing::Test
{
protected:
    // Every call writes to the same file name in the fixture's folder, so each export replaces the
    // previous one and a test that loops only ever reads its latest export.
    QString exportLines(const QStringList& lines,
                        const PdfExportSettings& settings = editorSettings())
    {
        const QString path = m_dir.filePath(QStringLiteral("out.pdf"));
        exportPdfFile(path, lines, settings);
        return path;
    }
    QTemporaryDir m_dir;
};

// Even an empty line list must yield one page; 595 x 842 pts is the A4 size in points.
TEST_F(PdfExport, EmptyEditorGivesOneEmptyA4PageWithTheTitleAsCreator)
{
    const QString path = exportLines({});
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdfInfoField(path, QStringLiteral("Page size")).startsWith(u"595 x 842 pts"));
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Creator")), QStringLiteral("BRINDLE - Scrivo"));
    EXPECT_FALSE(pdfInfoField(path, QStringLiteral("CreationDate")).isEmpty());
    const auto pages = pdfTextLines(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.at(0).isEmpty());
}

// At 10 pt and 96 dpi the advance is 23 units, so the 45th top is 50 + 23 * 44 = 1062, still
// inside the 1123-unit page less its 50-unit margin (1073); the 46th top would be 1085, which goes
// past it.
TEST_F(PdfExport, FortySixLinesAt96PutTheLastOneAtTheTopOfPageTwo)
{
    const QStringList lines = numberedLines(46);
    const auto pages = pdfTextLines(exportLines(lines));
    ASSERT_EQ(pages.size(), 2);
    ASSERT_EQ(pages.at(0).size(), 45);
    ASSERT_EQ(pages.at(1).size(), 1);
    for (int i = 0; i < 45; ++i) {
        const PdfTextLine& line = pages.at(0).at(i);
        EXPECT_EQ(line.text, lines.at(i));
        // Tops at 50, 73, ... 1062 units; the text box starts at the top of
        // the character cell, give or take the font's own ascent rounding.
        EXPECT_NEAR(line.top, (50 + 23 * i) * kPointsPerUnit96, 1.0) << i;
        // The left edge of every line stays on the 50-unit margin, within half a point.
        EXPECT_NEAR(line.left, 50 * kPointsPerUnit96, 0.5) << i;
    }
    // The overflow line starts again at the top margin of page two.
    EXPECT_EQ(pages.at(1).at(0).text, QStringLiteral("line46"));
    EXPECT_NEAR(pages.at(1).at(0).top, 50 * kPointsPerUnit96, 1.0);
}

// One resolution and font size, with the number of lines that exactly fill one page.
struct PagingCase {
    int dpi;
    double pointSize;
    int linesPerPage; // tops 50, 50 + advance, ... while below height - 50
};

TEST_F(PdfExport, PagingFollowsResolutionAndFontSize)
{
    // Worked for the second row: usable bottom is 842 - 50 = 792 and tops run 50 + 20k, so k goes
    // from 0 to 37 and gives 38 lines; for the third, 1684 - 50 = 1634 with advance 34 allows k up
    // to 46, giving 47 lines.
    const PagingCase cases[] = {
        {96, 10, 45},  // 793 x 1123, advance 13 + 10
        {72, 10, 38},  // 595 x 842, advance 10 + 10
        {144, 12, 47}, // 1190 x 1684, advance 24 + 10
    };
    for (const PagingCase& c : cases) {
        // Each case runs at exactly one full page and at one line more, so both the fill count and
        // the page break are checked.
        for (int extra : {0, 1}) {
            const int count = c.linesPerPage + extra;
            const auto pages =
                pdfTextLines(exportLines(numberedLines(count), editorSettings(c.dpi, c.pointSize)));
            ASSERT_EQ(pages.size(), 1 + extra) << c.dpi << " dpi, " << count << " lines";
            EXPECT_EQ(pages.at(0).size(), c.linesPerPage) << c.dpi;
        }
    }
    // The two helpers are checked directly against the 96-dpi row: 10 pt is 13 pixels high and
    // advances 23.
    EXPECT_EQ(pdfLineAdvance(10, 96), 23);
    EXPECT_EQ(pdfFontPixelHeight(10, 96), 13);
}

// Sixty words "w00" to "w59" joined by spaces make 239 characters, far wider than the page; the
// line must be cut rather than wrapped, so "next" sits on the second line position, 50 + 23 = 73.
TEST_F(PdfExport, LongLineIsCutAtThePageEdgeNotWrapped)
{
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words.append(QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')));
    const QString longLine = words.join(u' ');
    const auto pages = pdfTextLines(exportLines({longLine, QStringLiteral("next")}));
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages.at(0).size(), 2);
    const PdfTextLine& first = pages.at(0).at(0);
    EXPECT_TRUE(longLine.startsWith(first.text)) << first.text.toStdString();
    EXPECT_LT(first.text.size(), longLine.size());
    // 595 pts is the A4 width; the extra half point allows for rounding in the extracted box.
    EXPECT_LE(first.right, 595.5);
    EXPECT_EQ(pages.at(0).at(1).text, QStringLiteral("next"));
    EXPECT_NEAR(pages.at(0).at(1).top, 73 * kPointsPerUnit96, 1.0);
}

TEST_F(PdfExport, TextIsExtractableInEveryScriptThroughFontFallback)
{
    // Greek and Cyrillic are in the editor's font; Armenian and Georgian are
    // not and must come from another installed font.
    const QStringList lines = {
        QStringLiteral("Plain ASCII & <markup>"),
        QStringLiteral("Καλημέρα κόσμε"),
        QStringLiteral("Съешь же ещё этих булок"),
        QStringLiteral("Բարեւ աշխարհ"),
        QStringLiteral("გამარჯობა"),
    };
    // The text read back from the PDF must match every line exactly, the ampersand and angle
    // brackets included.
    const auto pages = pdfTextLines(exportLines(lines));
    ASSERT_EQ(pages.size(), 1);
    QStringList extracted;
    for (const PdfTextLine& line : pages.at(0))
        extracted.append(line.text);
    EXPECT_EQ(extracted, lines);
}

} // namespace
} // namespace scrivo
