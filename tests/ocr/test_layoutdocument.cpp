// SPDX-License-Identifier: GPL-3.0-or-later
// hOCR and ALTO XML documents from real recognitions, read back as XML.
#include "common/core/error.h"
#include "ocr/core/engine.h"
#include "ocr/core/layoutdocument.h"
#include "ocrtestdata.h"
#include "support/test_support.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <memory>
#include <tesseract/capi.h>

namespace scrivo
{
namespace
{

using test::kPage1;
using test::kPage2;
using namespace Qt::StringLiterals;

// What a layout tool finds in the file: the pages and, per page, its words.
struct ParsedLayout {
    // One list per page element in document order; each word found is added to the most recent
    // page.
    QList<QStringList> pageWords;
    QList<QString> pageBoxes; // hOCR: the page's bbox; ALTO: WIDTH x HEIGHT
    // Counted per word: in hOCR when the word's title holds a bbox, in ALTO when the String
    // carries HPOS, VPOS and WIDTH. The first test requires this to equal the total word count.
    int wordsWithBox = 0;
    // Set only after the whole input has been read, so any reader error along the way makes it
    // false.
    bool wellFormed = false;
};

// Walks the XML tokens once and picks out pages and words the way a layout tool would. hOCR pages
// and words are found by their class attribute on any element, and ALTO ones by the element names
// Page and String, so the same counts can be compared for both formats.
ParsedLayout parseLayout(const QByteArray& bytes, LayoutFormat format)
{
    // Static so it is compiled once. Capture 1 is the four numbers, e.g. a title "image x; bbox 0
    // 0 1988 2808; ppageno 0" gives "0 0 1988 2808".
    static const QRegularExpression bbox(QStringLiteral(R"(bbox (\d+ \d+ \d+ \d+))"));
    ParsedLayout parsed;
    QXmlStreamReader xml(bytes);
    QString wordText;
    bool inWord = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // For tokens that are not start elements this set is empty, so the class, title and
        // attribute checks below find nothing.
        const auto attributes = xml.attributes();
        if (format == LayoutFormat::Hocr) {
            const QString cls = attributes.value(QLatin1String("class")).toString();
            const QString title = attributes.value(QLatin1String("title")).toString();
            if (xml.isStartElement() && cls == u"ocr_page") {
                parsed.pageWords.append(QStringList());
                // A title without a bbox leaves an empty string here, since the failed match
                // captures nothing.
                parsed.pageBoxes.append(bbox.match(title).captured(1));
            } else if (xml.isStartElement() && cls == u"ocrx_word") {
                inWord = true;
                wordText.clear();
                // The bool adds 1 when the title has a box and 0 when it does not.
                parsed.wordsWithBox += bbox.match(title).hasMatch();
            } else if (inWord && xml.isCharacters()) {
                // Accumulated rather than assigned, so every characters token between the word's
                // start and its closing span belongs to one word.
                wordText += xml.text();
            } else if (inWord && xml.isEndElement() && xml.name() == u"span") {
                inWord = false;
                // Trimmed so the word matches the engine text split on whitespace.
                parsed.pageWords.last().append(wordText.trimmed());
            }
        } else if (xml.isStartElement() && xml.name() == u"Page") {
            parsed.pageWords.append(QStringList());
            // For example, WIDTH="1100" HEIGHT="200" gives "1100x200", the form the first test
            // builds with "%1x%2".
            parsed.pageBoxes.append(attributes.value(QLatin1String("WIDTH")).toString() + u'x' +
                                    attributes.value(QLatin1String("HEIGHT")).toString());
        } else if (xml.isStartElement() && xml.name() == u"String") {
            // An ALTO word's text is its CONTENT attribute, not element text.
            parsed.pageWords.last().append(attributes.value(QLatin1String("CONTENT")).toString());
            parsed.wordsWithBox += attributes.hasAttribute(QLatin1String("HPOS")) &&
                                   attributes.hasAttribute(QLatin1String("VPOS")) &&
                                   attributes.hasAttribute(QLatin1String("WIDTH"));
        }
    }
    // QXmlStreamReader also reports unclosed elements at the end of the data as an error, so a
    // truncated file is not well formed.
    parsed.wellFormed = !xml.hasError();
    return parsed;
}

// Each test runs once for hOCR and once for ALTO. m_dir is a fresh temporary folder per test,
// removed when the test ends.
class LayoutDocumentTest : public ::testing::TestWithParam<LayoutFormat>
{
protected:
    // A new engine per page: tessdata from the test data with a trailing slash, English, LSTM
    // only, the picture at 300 ppi, then recognition. It is returned so the caller can pass the
    // recognised engine on to the document.
    std::unique_ptr<TTesseractOCR4> recognise(const QImage& picture)
    {
        auto engine = std::make_unique<TTesseractOCR4>();
        EXPECT_TRUE(engine->Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"),
                                       TOcrEngineMode::oemLSTMOnly));
        EXPECT_TRUE(engine->SetImage(picture, 300));
        engine->Recognize();
        return engine;
    }

    // The file name is reused, so each call overwrites the previous rendering. The returned QImage
    // has already loaded its pixels, so earlier pictures stay valid.
    QImage picture(const QStringList& lines)
    {
        const QString path = m_dir.filePath(QStringLiteral("rendered.png"));
        test::renderTextImage(lines, path);
        return QImage(path);
    }

    QTemporaryDir m_dir;
};

// One page per recognised page, in the order added, whose words are the
// engine's text and each have a box.
TEST_P(LayoutDocumentTest, PagesHoldTheRecognisedWordsWithTheirBoxes)
{
    LayoutDocument document(GetParam(), QStringLiteral("scan.pdf"));
    QStringList texts;
    QList<QSize> sizes;
    for (const QStringList& lines : {kPage1, kPage2}) {
        const QImage page = picture(lines);
        auto engine = recognise(page);
        // The engine's text is what the saved words are checked against.
        texts << engine->UTF8Text();
        sizes << page.size();
        // No index is given, so pages take the order they are added in.
        document.addPage(*engine, page, 300);
    }
    const QString path = m_dir.filePath(QStringLiteral("out"));
    document.save(path);
    const ParsedLayout parsed = parseLayout(test::readFileBytes(path), GetParam());
    ASSERT_TRUE(parsed.wellFormed);
    // Fatal, so the at(page) calls below stay in range.
    ASSERT_EQ(parsed.pageWords.size(), 2);
    int words = 0;
    for (int page = 0; page < 2; ++page) {
        // Splitting on runs of whitespace with empties skipped turns e.g. "Alpha beta\ngamma\n"
        // into Alpha, beta, gamma.
        EXPECT_EQ(
            parsed.pageWords.at(page),
            texts.at(page).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
        const QSize size = sizes.at(page);
        // For a 1100 x 200 picture the hOCR page box is "0 0 1100 200" and the ALTO size is
        // "1100x200".
        EXPECT_EQ(parsed.pageBoxes.at(page),
                  GetParam() == LayoutFormat::Hocr
                      ? QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height())
                      : QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        words += int(parsed.pageWords.at(page).size());
    }
    EXPECT_EQ(parsed.wordsWithBox, words);
}

TEST_P(LayoutDocumentTest, RefusesAnUnreadPageAndKeepsTheOldFileOnAFailedWrite)
{
    LayoutDocument document(GetParam(), QStringLiteral("scan"));
    // Never initialised and never recognised, so it holds no page to add.
    TTesseractOCR4 unused;
    const QImage page = picture(kPage1);
    EXPECT_THROW(document.addPage(unused, page, 300), ScrivoError);
    const QString none = m_dir.filePath(QStringLiteral("none"));
    // A document without pages refuses to save, and no file may appear.
    EXPECT_THROW(document.save(none), ScrivoError);
    EXPECT_FALSE(QFile::exists(none));

    auto engine = recognise(page);
    document.addPage(*engine, page, 300);
    const QString path = m_dir.filePath(QStringLiteral("keep"));
    ASSERT_TRUE(test::writeFileBytes(path, "earlier content"));
    EXPECT_TRUE(
        test::runWithFileSizeLimit(512, [&] { EXPECT_THROW(document.save(path), ScrivoError); }));
    EXPECT_EQ(test::readFileBytes(path), QByteArray("earlier content"));
}

// The engine's renderer writing the pages one after the other, as one
// document: what the document must hold, byte for byte.
QByteArray rendererDocument(LayoutFormat format, const QString& folder,
                            const std::vector<std::pair<TTesseractOCR4*, QImage>>& pages)
{
    // The renderer writes to this base name plus its own extension, which the read at the end adds
    // back.
    const QByteArray base = QFile::encodeName(folder + QStringLiteral("/whole"));
    TessResultRenderer* renderer = format == LayoutFormat::Hocr
                                       ? TessHOcrRendererCreate(base.constData())
                                       : TessAltoRendererCreate(base.constData());
    EXPECT_TRUE(TessResultRendererBeginDocument(renderer, "scan.pdf"));
    for (const auto& [engine, picture] : pages) {
        // Each page gets a blank 1-bit Pix with the page's width and height at 300 ppi; no pixels
        // are copied from the QImage.
        Pix* blank = pixCreate(picture.width(), picture.height(), 1);
        pixSetResolution(blank, 300, 300);
        EXPECT_TRUE(engine->AddRecognisedPage(renderer, blank, 300));
    }
    EXPECT_TRUE(TessResultRendererEndDocument(renderer));
    // The file is read only after the document has been ended and the renderer deleted.
    TessDeleteResultRenderer(renderer);
    return test::readFileBytes(QString::fromUtf8(base) +
                               (format == LayoutFormat::Hocr ? u".hocr"_s : u".xml"_s));
}

// Engines finish their pages in any order: each page goes to its place, and
// the document is the one the renderer writes for the pages in order.
TEST_P(LayoutDocumentTest, PagesAddedOutOfOrderMakeTheRenderersDocument)
{
    const QImage first = picture(kPage1);
    const QImage second = picture(kPage2);
    auto firstEngine = recognise(first);
    auto secondEngine = recognise(second);
    LayoutDocument document(GetParam(), QStringLiteral("scan.pdf"));
    // The second page goes in first with index 1, then the first with index 0, so the document
    // must place pages by index and not by arrival.
    document.addPage(*secondEngine, second, 300, 1);
    document.addPage(*firstEngine, first, 300, 0);
    EXPECT_EQ(document.pageCount(), 2);
    const QString path = m_dir.filePath(QStringLiteral("out"));
    document.save(path);
    // Byte-for-byte equal to the renderer's own output for the same engines in page order.
    EXPECT_EQ(test::readFileBytes(path),
              rendererDocument(GetParam(), m_dir.path(),
                               {{firstEngine.get(), first}, {secondEngine.get(), second}}));
}

// The names make the test names end in /Hocr or /Alto, e.g.
// Formats/LayoutDocumentTest.PagesHoldTheRecognisedWordsWithTheirBoxes/Hocr.
INSTANTIATE_TEST_SUITE_P(Formats, LayoutDocumentTest,
                         ::testing::Values(LayoutFormat::Hocr, LayoutFormat::Alto),
                         [](const auto& info) {
                             return info.param == LayoutFormat::Hocr ? "Hocr" : "Alto";
                         });

} // namespace
} // namespace scrivo

namespace scrivo
{
namespace
{

// The clean-up read a copy four times as large as the user's 497 x 702
// picture at 300 ppi.
LayoutPlacement quarterScale()
{
    LayoutPlacement placement;
    // Engine coordinates times 0.25: 1988 x 2808 becomes 497 x 702.
    placement.toPicture = QTransform::fromScale(0.25, 0.25);
    placement.pictureSize = QSize(497, 702);
    // Replaces the engine's scan_res 1200 in the hOCR page case.
    placement.ppi = 300;
    return placement;
}

} // namespace

TEST(LayoutPlacement, CarriesBoxesAndMeasuresOntoTheUsersPicture)
{
    struct Case {
        const char* name;
        LayoutFormat format;
        QByteArray engine;
        QByteArray placed;
    };
    // Traced at quarter scale: the line box 400 800 1001 1000 becomes 100 200 251 250, with 1001/4
    // = 250.25 going up to 251. Baseline -8 becomes -2, and x_size 40 is written as 10.00. The
    // edge case's 2100 and 2900 give 525 and 725, which are held to 497 and 702. ALTO CONTENT
    // stays as written even though it reads like an attribute.
    const QList<Case> cases = {
        {"hOCR page", LayoutFormat::Hocr,
         "<div class='ocr_page' id='page_1' title='image \"p.png\"; bbox 0 0 1988 2808; "
         "ppageno 0; scan_res 1200 1200'>",
         "<div class='ocr_page' id='page_1' title='image \"p.png\"; bbox 0 0 497 702; "
         "ppageno 0; scan_res 300 300'>"},
        {"hOCR line", LayoutFormat::Hocr,
         "<span class='ocr_line' title=\"bbox 400 800 1001 1000; baseline 0.01 -8; x_size 40; "
         "x_descenders 10; x_ascenders 9.6\">",
         "<span class='ocr_line' title=\"bbox 100 200 251 250; baseline 0.01 -2; x_size 10.00; "
         "x_descenders 2.50; x_ascenders 2.40\">"},
        // A word's text is the page's, never a box.
        {"hOCR word", LayoutFormat::Hocr,
         "<span class='ocrx_word' title='bbox 4 8 40 80; x_wconf 96'>bbox 4 8 40 80</span>",
         "<span class='ocrx_word' title='bbox 1 2 10 20; x_wconf 96'>bbox 4 8 40 80</span>"},
        // Only a title attribute of its own holds the properties.
        {"hOCR other attribute", LayoutFormat::Hocr, "<p data-title='bbox 4 8 40 80'>",
         "<p data-title='bbox 4 8 40 80'>"},
        // Boxes stay on the picture.
        {"hOCR beyond the edge", LayoutFormat::Hocr, "<p title='bbox 1900 2700 2100 2900'>",
         "<p title='bbox 475 675 497 702'>"},
        {"ALTO page", LayoutFormat::Alto,
         "<Page WIDTH=\"1988\" HEIGHT=\"2808\" PHYSICAL_IMG_NR=\"0\" ID=\"page_0\">",
         "<Page WIDTH=\"497\" HEIGHT=\"702\" PHYSICAL_IMG_NR=\"0\" ID=\"page_0\">"},
        {"ALTO word", LayoutFormat::Alto,
         "<String ID=\"s\" HPOS=\"400\" VPOS=\"800\" WIDTH=\"600\" HEIGHT=\"200\" WC=\"0.96\" "
         "CONTENT=\"HPOS=&quot;1&quot;\"/>",
         "<String ID=\"s\" HPOS=\"100\" VPOS=\"200\" WIDTH=\"150\" HEIGHT=\"50\" WC=\"0.96\" "
         "CONTENT=\"HPOS=&quot;1&quot;\"/>"},
        {"ALTO space", LayoutFormat::Alto, "<SP WIDTH=\"20\" VPOS=\"800\" HPOS=\"1000\"/>",
         "<SP WIDTH=\"5\" VPOS=\"200\" HPOS=\"250\"/>"},
    };
    // The case name is printed with any mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(placeLayoutPage(c.format, c.engine, quarterScale()), c.placed) << c.name;
}

TEST(LayoutPlacement, ATurnedCopyGivesTheUprightBoxAroundTheWord)
{
    // The engine read the page turned a quarter clockwise: its (x, y) is the
    // user's (y, 99 - x) on a 100 x 50 picture seen 50 x 100.
    LayoutPlacement placement;
    // Maps (x, y) to (y, 100 - x): (10, 20) goes to (20, 90) and (30, 25) to (25, 70). The upright
    // box around them is 20 70 25 90.
    placement.toPicture = QTransform(0, -1, 1, 0, 0, 100);
    placement.pictureSize = QSize(50, 100);
    EXPECT_EQ(placeLayoutPage(LayoutFormat::Hocr, "<p title='bbox 10 20 30 25'>", placement),
              QByteArray("<p title='bbox 20 70 25 90'>"));
}

TEST(LayoutPlacement, ThePictureTheEngineReadIsLeftAsWritten)
{
    const QByteArray page = "<span title='bbox 1 2 3 4; x_size 7'>word</span>";
    // With a default placement even x_size 7 stays as written, while a scaled page gets two
    // decimals (10.00).
    EXPECT_EQ(placeLayoutPage(LayoutFormat::Hocr, page, LayoutPlacement{}), page);
}

// Through bent lines no matrix gives the way: every box follows the way
// back it is given (here a bend that lifts the right half of the page),
// not the nearest matrix.
TEST(LayoutPlacement, BoxesFollowAWayBackThatNoMatrixGives)
{
    LayoutPlacement placement;
    placement.pictureSize = QSize(200, 100);
    // Boxes whose left edge is at x 100 or beyond move up by 10, e.g. 120 40 160 50 becomes 120 30
    // 160 40. The box at x 10 is unchanged.
    placement.mapBox = [](const QRectF& box) {
        return box.left() >= 100 ? box.translated(0, -10) : box;
    };
    EXPECT_EQ(placeLayoutPage(LayoutFormat::Hocr,
                              "<span title='bbox 10 40 50 50'>a</span>"
                              "<span title='bbox 120 40 160 50'>b</span>",
                              placement),
              QByteArray("<span title='bbox 10 40 50 50'>a</span>"
                         "<span title='bbox 120 30 160 40'>b</span>"));
}

} // namespace scrivo
