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
    QList<QStringList> pageWords;
    QList<QString> pageBoxes; // hOCR: the page's bbox; ALTO: WIDTH x HEIGHT
    int wordsWithBox = 0;
    bool wellFormed = false;
};

ParsedLayout parseLayout(const QByteArray& bytes, LayoutFormat format)
{
    static const QRegularExpression bbox(QStringLiteral(R"(bbox (\d+ \d+ \d+ \d+))"));
    ParsedLayout parsed;
    QXmlStreamReader xml(bytes);
    QString wordText;
    bool inWord = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto attributes = xml.attributes();
        if (format == LayoutFormat::Hocr) {
            const QString cls = attributes.value(QLatin1String("class")).toString();
            const QString title = attributes.value(QLatin1String("title")).toString();
            if (xml.isStartElement() && cls == u"ocr_page") {
                parsed.pageWords.append(QStringList());
                parsed.pageBoxes.append(bbox.match(title).captured(1));
            } else if (xml.isStartElement() && cls == u"ocrx_word") {
                inWord = true;
                wordText.clear();
                parsed.wordsWithBox += bbox.match(title).hasMatch();
            } else if (inWord && xml.isCharacters()) {
                wordText += xml.text();
            } else if (inWord && xml.isEndElement() && xml.name() == u"span") {
                inWord = false;
                parsed.pageWords.last().append(wordText.trimmed());
            }
        } else if (xml.isStartElement() && xml.name() == u"Page") {
            parsed.pageWords.append(QStringList());
            parsed.pageBoxes.append(attributes.value(QLatin1String("WIDTH")).toString() + u'x' +
                                    attributes.value(QLatin1String("HEIGHT")).toString());
        } else if (xml.isStartElement() && xml.name() == u"String") {
            parsed.pageWords.last().append(attributes.value(QLatin1String("CONTENT")).toString());
            parsed.wordsWithBox += attributes.hasAttribute(QLatin1String("HPOS")) &&
                                   attributes.hasAttribute(QLatin1String("VPOS")) &&
                                   attributes.hasAttribute(QLatin1String("WIDTH"));
        }
    }
    parsed.wellFormed = !xml.hasError();
    return parsed;
}

class LayoutDocumentTest : public ::testing::TestWithParam<LayoutFormat>
{
protected:
    std::unique_ptr<TTesseractOCR4> recognise(const QImage& picture)
    {
        auto engine = std::make_unique<TTesseractOCR4>();
        EXPECT_TRUE(engine->Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"),
                                       TOcrEngineMode::oemLSTMOnly));
        EXPECT_TRUE(engine->SetImage(picture, 300));
        engine->Recognize(false);
        return engine;
    }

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
        texts << engine->UTF8Text();
        sizes << page.size();
        document.addPage(*engine, page, 300);
    }
    const QString path = m_dir.filePath(QStringLiteral("out"));
    document.save(path);
    const ParsedLayout parsed = parseLayout(test::readFileBytes(path), GetParam());
    ASSERT_TRUE(parsed.wellFormed);
    ASSERT_EQ(parsed.pageWords.size(), 2);
    int words = 0;
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(
            parsed.pageWords.at(page),
            texts.at(page).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
        const QSize size = sizes.at(page);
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
    TTesseractOCR4 unused;
    const QImage page = picture(kPage1);
    EXPECT_THROW(document.addPage(unused, page, 300), ScrivoError);
    const QString none = m_dir.filePath(QStringLiteral("none"));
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
    const QByteArray base = QFile::encodeName(folder + QStringLiteral("/whole"));
    TessResultRenderer* renderer = format == LayoutFormat::Hocr
                                       ? TessHOcrRendererCreate(base.constData())
                                       : TessAltoRendererCreate(base.constData());
    EXPECT_TRUE(TessResultRendererBeginDocument(renderer, "scan.pdf"));
    for (const auto& [engine, picture] : pages) {
        Pix* blank = pixCreate(picture.width(), picture.height(), 1);
        pixSetResolution(blank, 300, 300);
        EXPECT_TRUE(engine->AddRecognisedPage(renderer, blank, 300));
    }
    EXPECT_TRUE(TessResultRendererEndDocument(renderer));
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
    document.addPage(*secondEngine, second, 300, 1);
    document.addPage(*firstEngine, first, 300, 0);
    EXPECT_EQ(document.pageCount(), 2);
    const QString path = m_dir.filePath(QStringLiteral("out"));
    document.save(path);
    EXPECT_EQ(test::readFileBytes(path),
              rendererDocument(GetParam(), m_dir.path(),
                               {{firstEngine.get(), first}, {secondEngine.get(), second}}));
}

INSTANTIATE_TEST_SUITE_P(Formats, LayoutDocumentTest,
                         ::testing::Values(LayoutFormat::Hocr, LayoutFormat::Alto),
                         [](const auto& info) {
                             return info.param == LayoutFormat::Hocr ? "Hocr" : "Alto";
                         });

} // namespace
} // namespace scrivo
