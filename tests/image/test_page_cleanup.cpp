// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic clean-up of a page before recognition, on pages rendered
// here with known text and known tilt, turn, lighting and size; boxes are
// checked against the engine's own words.
#include "cleanuppages.h"
#include "image/core/leptonicapicture.h"
#include "image/core/pagecleanup.h"
#include "image/core/pagegeometry.h"
#include "image/core/pagelighting.h"
#include "support/test_support.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <memory>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

using namespace scrivo;
using test::inkBox;
using test::kMarkedWord;
using test::textPage;

namespace
{

// Small letters about 25 px tall: ordinary print at 300 dpi, in the band the
// engine reads as it is.
constexpr int kBodyPixelSize = 46;
// Page size shared by every body-text test here.
const QSize kPageSize(1700, 1200);

// Rendered once on first use and shared by all tests in this file, so each test must work on a
// copy and not change it.
const test::TextPage& bodyPage()
{
    static const test::TextPage page = textPage(kPageSize, kBodyPixelSize, 12);
    return page;
}

// The tilt left on the picture, as Leptonica finds it.
double remainingTilt(const QImage& picture)
{
    // The picture is made binary at grey level 128 before the skew is measured.
    const PixPtr grey = greyPixFromPicture(picture);
    PixPtr binary(pixThresholdToBinary(grey.get(), 128));
    return findSkew(binary.get(), 2).degrees;
}

class TiltTest : public ::testing::TestWithParam<double>
{
};

// The cleaned page's skew correction must be the opposite of the applied tilt, and a separate
// measurement must find it level, both within 0.1 degree. Tilt alone must not cause turns or
// scaling.
TEST_P(TiltTest, TiltedPageComesBackLevel)
{
    const double tilt = GetParam();
    const CleanedPage cleaned = cleanUpPage(test::tilted(bodyPage().page, tilt), 300);
    EXPECT_NEAR(cleaned.steps.skewDegrees, -tilt, 0.1);
    EXPECT_NEAR(remainingTilt(cleaned.picture), 0.0, 0.1);
    EXPECT_EQ(cleaned.steps.quarterTurns, 0);
    EXPECT_EQ(cleaned.steps.scale, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Angles, TiltTest, ::testing::Values(0.6, -1.5, 4.0, -9.5, 22.0, -40.0));

class TurnTest : public ::testing::TestWithParam<int>
{
};

// Turning is exact: the page comes back pixel for pixel.
TEST_P(TurnTest, PageOnItsSideOrUpsideDownIsStoodUpright)
{
    // The correction completes the full turn: 1 turn needs 3 more, 2 need 2, and 3 need 1. The
    // result must match the original page exactly.
    const int turns = GetParam();
    const CleanedPage cleaned = cleanUpPage(test::turned(bodyPage().page, turns), 300);
    EXPECT_EQ(cleaned.steps.quarterTurns, (4 - turns) % 4);
    EXPECT_EQ(cleaned.picture, bodyPage().page);
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, TurnTest, ::testing::Values(1, 2, 3));

struct EvenPage {
    const char* name;
    QImage::Format format;
    int paper; // grey level of the paper
};

class EvenPageTest : public ::testing::TestWithParam<EvenPage>
{
};

TEST_P(EvenPageTest, EvenlyLitStraightPageIsUntouched)
{
    // The multiply fill darkens white paper to the given grey, for example 215, while black ink
    // stays black.
    QImage page = bodyPage().page.convertToFormat(GetParam().format);
    if (GetParam().paper != 255) {
        QPainter painter(&page);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(page.rect(), QColor(GetParam().paper, GetParam().paper, GetParam().paper));
    }
    // An evenly lit, straight page must come back with the same pixels and format, the same ppi
    // and an identity mapping. No lighting change may be made, though the x-height is still
    // measured.
    const CleanedPage cleaned = cleanUpPage(page, 300);
    EXPECT_EQ(cleaned.picture, page);
    EXPECT_EQ(cleaned.picture.format(), page.format());
    EXPECT_EQ(cleaned.ppi, 300);
    EXPECT_TRUE(cleaned.mapping.isIdentity());
    EXPECT_FALSE(cleaned.steps.lightingEvened);
    EXPECT_GT(cleaned.steps.xHeight, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, EvenPageTest,
                         ::testing::Values(EvenPage{"grey", QImage::Format_Grayscale8, 255},
                                           EvenPage{"colour", QImage::Format_RGB32, 255},
                                           EvenPage{"greyPaper", QImage::Format_RGB32, 215}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shadow must be found, with a spread over 60, and evened. The same measurement on the result
// must give a spread under 10.
TEST(PageCleanup, ShadowedPageGetsEvenPaper)
{
    const QImage page = test::shadowed(bodyPage().page);
    const CleanedPage cleaned = cleanUpPage(page, 300);
    EXPECT_TRUE(cleaned.steps.lightingEvened);
    EXPECT_GT(cleaned.steps.backgroundSpread, 60);
    const PixPtr grey = greyPixFromPicture(cleaned.picture);
    const PixPtr map = backgroundMap(grey.get());
    EXPECT_LT(backgroundSpread(map.get()), 10);
    // Only the lighting changed: the text stays where it was.
    EXPECT_TRUE(cleaned.mapping.isIdentity());
    EXPECT_EQ(cleaned.picture.size(), page.size());
}

// With the setting off, even a tilted, shadowed page comes back untouched. The equal cacheKey
// shows the very same image data is returned, not a copy.
TEST(PageCleanup, SettingOffHandsThePageOverAsItIs)
{
    const QImage page = test::shadowed(test::tilted(bodyPage().page, 5.0));
    CleanUpOptions options;
    options.enabled = false;
    const CleanedPage cleaned = cleanUpPage(page, 300, options);
    EXPECT_EQ(cleaned.picture, page);
    EXPECT_EQ(cleaned.picture.cacheKey(), page.cacheKey());
    EXPECT_EQ(cleaned.ppi, 300);
    EXPECT_TRUE(cleaned.mapping.isIdentity());
    EXPECT_EQ(cleaned.mapping.toOriginal(QRect(10, 20, 30, 40)), QRect(10, 20, 30, 40));
}

// A null picture and an 8 x 8 one, both at 0 ppi, come back unchanged.
TEST(PageCleanup, NullAndTinyPicturesComeBackAsTheyAre)
{
    EXPECT_TRUE(cleanUpPage(QImage(), 0).picture.isNull());
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::black);
    const CleanedPage cleaned = cleanUpPage(tiny, 0);
    EXPECT_EQ(cleaned.picture, tiny);
    EXPECT_TRUE(cleaned.mapping.isIdentity());
}

// Where a pixel of a picture lands when the picture is turned, against
// where the mapping puts it back.
TEST(PageMapping, QuarterTurnsMapEveryPixelBackExactly)
{
    // A 7 x 4 picture is not square, so a swapped width and height in the mapping would move the
    // found pixel. Each single black pixel is turned and found with inkBox. It must then map back
    // to where it started, and forward to where it was found.
    const QSize size(7, 4);
    for (int turns = 1; turns < 4; ++turns) {
        for (const QPoint pixel : {QPoint(0, 0), QPoint(6, 0), QPoint(2, 3), QPoint(5, 1)}) {
            QImage picture(size, QImage::Format_Grayscale8);
            picture.fill(255);
            picture.setPixel(pixel, 0);
            const QRect found = inkBox(test::turned(picture, turns));
            const PageMapping mapping = PageMapping(size).afterQuarterTurns(turns);
            EXPECT_EQ(mapping.toOriginal(found), QRect(pixel, QSize(1, 1)))
                << turns << " turns, pixel " << pixel.x() << "," << pixel.y();
            EXPECT_EQ(mapping.toDerived(QRect(pixel, QSize(1, 1))), found);
        }
    }
}

// The engine's words on the cleaned copy.
struct EngineWord {
    QString text;
    QRect box;
};

// Reads the cleaned picture with the engine and returns each word's text and box. An empty list
// comes back when setup or recognition fails, which makes the caller's search fail. A ppi of 0
// falls back to 300. The box is built from corners at right - 1 and bottom - 1, so its width is
// right - left.
std::vector<EngineWord> engineWords(const CleanedPage& cleaned)
{
    tesseract::TessBaseAPI api;
    const QByteArray tessdata = (test::distDir() + QStringLiteral("/tesseract/tessdata")).toUtf8();
    if (api.Init(tessdata.constData(), "English", tesseract::OEM_DEFAULT) != 0)
        return {};
    const PixPtr pix = greyPixFromPicture(cleaned.picture);
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix.get());
    api.SetSourceResolution(cleaned.ppi > 0 ? cleaned.ppi : 300);
    if (api.Recognize(nullptr) != 0)
        return {};
    std::vector<EngineWord> words;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return words;
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (text && it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            words.push_back({QString::fromUtf8(text.get()),
                             QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))});
    } while (it->Next(tesseract::RIL_WORD));
    return words;
}

struct BoxCase {
    const char* name;
    std::function<QImage(const QImage&)> change; // what the page went through
    int ppi;
};

class BoxTest : public ::testing::TestWithParam<BoxCase>
{
};

// The same change is applied to the whole page and to a copy holding only the marked word. inkBox
// of that copy gives the word's true place in the changed page. The cleaned page must differ from
// the input, and the mapped engine box must lie within 2 pixels of the word on each edge.
TEST_P(BoxTest, BoxFoundOnCleanedCopyLiesOnTheWordInThePage)
{
    const QImage page = GetParam().change(bodyPage().page);
    const QRect wordInPage = inkBox(GetParam().change(bodyPage().markedWordOnly));
    ASSERT_FALSE(wordInPage.isEmpty());
    const CleanedPage cleaned = cleanUpPage(page, GetParam().ppi);
    EXPECT_FALSE(cleaned.mapping.isIdentity());
    const auto words = engineWords(cleaned);
    const auto marked = std::find_if(words.begin(), words.end(),
                                     [](const EngineWord& w) { return w.text == kMarkedWord; });
    ASSERT_NE(marked, words.end()) << "the engine did not read the marked word";
    const QRect mapped = cleaned.mapping.toOriginal(marked->box);
    EXPECT_NEAR(mapped.left(), wordInPage.left(), 2);
    EXPECT_NEAR(mapped.top(), wordInPage.top(), 2);
    EXPECT_NEAR(mapped.right(), wordInPage.right(), 2);
    EXPECT_NEAR(mapped.bottom(), wordInPage.bottom(), 2);
}

// Shrinks the page to a third of its size. It is paired with 100 ppi in its case.
QImage smallPrint(const QImage& page)
{
    // A third of the size: small letters about 8 px tall, print at 100 dpi.
    return page.scaled(page.size() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Three changes are tested: a 6 degree tilt, a -3 degree tilt turned upside down, and small print.
INSTANTIATE_TEST_SUITE_P(
    Changes, BoxTest,
    ::testing::Values(
        BoxCase{"tilted", [](const QImage& p) { return test::tilted(p, 6.0); }, 300},
        BoxCase{"upsideDownAndTilted",
                [](const QImage& p) { return test::turned(test::tilted(p, -3.0), 2); }, 300},
        BoxCase{"smallPrint", smallPrint, 100}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
