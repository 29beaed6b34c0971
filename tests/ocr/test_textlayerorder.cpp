// SPDX-License-Identifier: GPL-3.0-or-later
// The searchable PDF's hidden text as document viewers read it: in the
// order the engine read the page, on pages with more than one column.
#include "ocr/core/engine.h"
#include "ocr/core/pdftextlayer.h"
#include "ocr/core/searchabledocument.h"
#include "ocr/core/searchablepdf.h"
#include "ocr/core/textlayerspacing.h"
#include "ocrtestdata.h"
#include "prose.h"
#include "support/test_support.h"
#include "text/pdftext.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

constexpr QSize kA4At300(2480, 3508);

// A line set flush left and right, as in a printed column: the spaces take
// what the words leave of the width.
void drawJustified(QPainter& painter, const QString& line, const QRect& box)
{
    const QStringList words = line.split(u' ');
    const QFontMetrics metrics = painter.fontMetrics();
    int inked = 0;
    for (const QString& word : words)
        inked += metrics.horizontalAdvance(word);
    const double space = words.size() > 1 ? double(box.width() - inked) / (words.size() - 1) : 0;
    double x = box.left();
    for (const QString& word : words) {
        painter.drawText(QPointF(x, box.top()), word);
        x += metrics.horizontalAdvance(word) + space;
    }
}

// An A4 page at 300 dpi with columns of 10-pt prose side by side.
QImage columnPage(int columns, int gutter, int linesPerColumn)
{
    QImage page(kA4At300, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(42);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int margin = 180;
    const int width = (kA4At300.width() - 2 * margin - (columns - 1) * gutter) / columns;
    const QFontMetrics metrics(font);
    for (int column = 0; column < columns; ++column) {
        const QStringList words =
            bench::proseLines(linesPerColumn * 2, 12, quint32(7 + column)).join(u' ').split(u' ');
        int y = 220;
        QString line;
        int lines = 0;
        for (const QString& word : words) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (metrics.horizontalAdvance(longer) <= width) {
                line = longer;
                continue;
            }
            drawJustified(painter, line, QRect(margin + column * (width + gutter), y, width, 62));
            y += 62;
            line = word;
            if (++lines == linesPerColumn)
                break;
        }
    }
    painter.end();
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    return page;
}

QString collapsed(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

// Character errors in percent of what the editor shows.
double errorRate(const QString& read, const QString& editor)
{
    const QString expected = collapsed(editor);
    return 100.0 * bench::characterErrors(collapsed(read), expected) /
           std::max<qsizetype>(1, expected.size());
}

class TextLayerOrderTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"),
                                        TOcrEngineMode::oemLSTMOnly));
    }
    TTesseractOCR4 m_engine;
    QTemporaryDir m_dir;
};

} // namespace

// pdftotext without options reads as viewers search and copy: by where the
// text lies, not by the order it was written. The hidden text must give the
// editor's text back in the editor's order.
TEST_P(TextLayerOrderTest, ViewersReadTheHiddenTextInTheEnginesOrder)
{
    const int columns = GetParam();
    const QImage page = columnPage(columns, columns == 1 ? 0 : 90, 44);
    ASSERT_TRUE(m_engine.SetImage(page, 300));
    m_engine.Recognize();
    const QString editor = m_engine.UTF8Text();
    SearchablePdfPage searchable = SearchablePdfPage::ofPicture(page, 300);
    searchable.textLayer = renderPdfTextLayer(m_engine, page.size(), 300);
    const QString pdf = m_dir.filePath(QStringLiteral("columns.pdf"));
    ASSERT_TRUE(writeSearchablePdf(pdf, {searchable}, {}).saved);

    const QString viewers =
        test::runPdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_LE(errorRate(viewers, editor), 0.05) << viewers.left(1000).toStdString();

    // The stand-in document of recognised pictures reads the same way.
    SearchablePdf standIn(test::shippedTessdata(), {});
    standIn.addPage(m_engine, page);
    const QString standInPdf = m_dir.filePath(QStringLiteral("stand-in.pdf"));
    standIn.save(standInPdf);
    const QString standInText =
        test::runPdfTool(QStringLiteral("pdftotext"), {standInPdf, QStringLiteral("-")});
    EXPECT_LE(errorRate(standInText, editor), 0.05) << standInText.left(1000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Columns, TextLayerOrderTest, ::testing::Values(1, 2, 3));

// The engine's drawing of words at 10 pt in its glyph-less font (half an em
// a glyph): a word ends 0.2 em short of the next word on its line.
TEST(TextLayerSpacing, WordsReachTowardsTheNextWordOnTheirLine)
{
    struct Case {
        const char* name;
        QByteArray drawn;
        QByteArray spaced;
    };
    const QByteArray head = "BT\n3 Tr 1 0 0 1 10 700 Tm /f-0-0 10 Tf ";
    const QList<Case> cases = {
        {"two letters and a blank, the next word 40 pt on",
         head + "100 Tz [ <006100620020> ] TJ 40 0 Td 100 Tz [ <0063> ] TJ\nET",
         head + "380 Tz [ <006100620020> ] TJ 40 0 Td 100 Tz [ <0063> ] TJ\nET"},
        {"a gap already a word space",
         head + "100 Tz [ <006100620020> ] TJ 11 0 Td 100 Tz [ <0063> ] TJ",
         head + "100 Tz [ <006100620020> ] TJ 11 0 Td 100 Tz [ <0063> ] TJ"},
        {"the next word on the next line",
         head + "100 Tz [ <00610020> ] TJ -40 -12 Td 100 Tz [ <0063> ] TJ",
         head + "100 Tz [ <00610020> ] TJ -40 -12 Td 100 Tz [ <0063> ] TJ"},
        {"a scaling the next word inherits",
         head + "100 Tz [ <006100620020> ] TJ 40 0 Td [ <0063> ] TJ",
         head + "100 Tz [ <006100620020> ] TJ 40 0 Td [ <0063> ] TJ"},
        {"a stream that cannot be read", head + "100 Tz [ <0061 ( 40 0 Td",
         head + "100 Tz [ <0061 ( 40 0 Td"},
        {"no text", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closeWordGaps(c.drawn), c.spaced) << c.name;
}

} // namespace scrivo
