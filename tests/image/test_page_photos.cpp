// SPDX-License-Identifier: GPL-3.0-or-later
// Pages as a phone photographs them, made here from pages of known text:
// lying on a dark desk at an angle, with the lines bent as an open book's.
// The clean-up finds the page's corners, undoes the perspective and makes
// the lines straight; the engine then reads them as it reads a flat page,
// and a word's box comes back onto its line in the user's photo.
#include "cleanuppages.h"
#include "image/core/leptonicapicture.h"
#include "image/core/pagecleanup.h"
#include "image/core/pagedewarp.h"
#include "image/core/pagegeometry.h"
#include "image/core/pageoutline.h"
#include "support/test_support.h"

#include <QLineF>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <memory>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

using namespace scrivo;
using test::inkBox;
using test::kMarkedWord;

namespace
{

// Small letters about 15 px tall (ordinary print at 200 dpi), a page small
// enough for the engine to read quickly.
constexpr int kPixelSize = 28;
constexpr int kLines = 10;
constexpr int kLineHeight = kPixelSize * 5 / 3;
const QSize kPageSize(1100, 560);

const test::TextPage& page()
{
    static const test::TextPage page = test::textPage(kPageSize, kPixelSize, kLines);
    return page;
}

struct OutlineCase {
    const char* name;
    int desk;
};

class OutlineTest : public ::testing::TestWithParam<OutlineCase>
{
};

TEST_P(OutlineTest, CornersAreFoundWithinAFewPixels)
{
    const test::Photo photo = test::onDesk(page().page, GetParam().desk);
    const PixPtr grey = greyPixFromPicture(photo.picture);
    const auto outline = findPageOutline(grey.get());
    ASSERT_TRUE(outline.has_value());
    for (int k = 0; k < 4; ++k)
        EXPECT_LT(QLineF(outline->corners[k], photo.corners[k]).length(), 3.0)
            << "corner " << k << " at " << outline->corners[k].x() << "," << outline->corners[k].y()
            << ", truly " << photo.corners[k].x() << "," << photo.corners[k].y();
}

INSTANTIATE_TEST_SUITE_P(Desks, OutlineTest,
                         ::testing::Values(OutlineCase{"darkDesk", 40},
                                           OutlineCase{"greyDesk", 120}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScanCase {
    const char* name;
    std::function<QImage()> make;
};

class ScanTest : public ::testing::TestWithParam<ScanCase>
{
};

// Paper to the edges, however lit or tilted, has no outline of its own,
// and its straight lines are left as they are: the clean-up hands back the
// very same picture where no other step applies.
TEST_P(ScanTest, ScanHasNoOutlineAndNoBend)
{
    const QImage scan = GetParam().make();
    const PixPtr grey = greyPixFromPicture(scan);
    EXPECT_FALSE(findPageOutline(grey.get()).has_value());
    const CleanedPage cleaned = cleanUpPage(scan, 300);
    EXPECT_FALSE(cleaned.steps.pageFound);
    EXPECT_FALSE(cleaned.steps.linesStraightened) << "bend " << cleaned.steps.lineBend;
    EXPECT_LT(cleaned.steps.lineBend, 2.5);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanTest,
    ::testing::Values(ScanCase{"plain", [] { return page().page; }},
                      ScanCase{"shadowed", [] { return test::shadowed(page().page); }},
                      ScanCase{"tilted", [] { return test::tilted(page().page, 4.0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageOutline, PlainScanComesBackAsTheSamePicture)
{
    const CleanedPage cleaned = cleanUpPage(page().page, 300);
    EXPECT_EQ(cleaned.picture.cacheKey(), page().page.cacheKey());
    EXPECT_TRUE(cleaned.mapping.isIdentity());
}

// The lines' bend, measured again on the cleaned page.
double remainingBend(const QImage& picture)
{
    const PixPtr grey = greyPixFromPicture(picture);
    const PixPtr binary(pixThresholdToBinary(grey.get(), 128));
    return findBentLines(binary.get(), 1).bend;
}

class BendTest : public ::testing::TestWithParam<double>
{
};

TEST_P(BendTest, BentLinesComeOutLevel)
{
    const double amplitude = GetParam();
    const CleanedPage cleaned = cleanUpPage(test::bentLines(page().page, amplitude), 200);
    EXPECT_TRUE(cleaned.steps.linesStraightened);
    // A hump's distance from its best straight line is about a third of its
    // height over the line's length.
    EXPECT_GT(cleaned.steps.lineBend, amplitude * 0.3);
    EXPECT_LT(remainingBend(cleaned.picture), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Amplitudes, BendTest, ::testing::Values(12.0, 35.0, 60.0));

// The way back through the straightening: a point on a straightened line
// lands where the bend put that line on the user's page, and the way there
// and back again meet.
TEST(BentLines, WayBackFollowsTheBend)
{
    constexpr double kAmplitude = 35.0;
    const QImage bent = test::bentLines(page().page, kAmplitude);
    const CleanedPage cleaned = cleanUpPage(bent, 200);
    ASSERT_TRUE(cleaned.steps.linesStraightened);
    ASSERT_FALSE(cleaned.mapping.transform().has_value());
    const double pi = std::acos(-1.0);
    const double width = kPageSize.width();
    const double middleShift = kAmplitude * std::sin(pi * 0.5);
    // Where every line has text the map is exact up to the measuring; past
    // the shorter lines' ends it follows their last stretches.
    const std::pair<double, double> places[] = {
        {100.0, 3.0}, {300.0, 3.0}, {550.0, 3.0}, {800.0, 3.0}, {1000.0, kLineHeight / 4.0}};
    for (const auto& [x, within] : places) {
        // A row of the straightened page in the middle of the text lies
        // where the flat page had it, plus the bend at x.
        const double flatRow = 250.0;
        const QPointF there = cleaned.mapping.toOriginal(QPointF(x, flatRow + middleShift));
        EXPECT_NEAR(there.x(), x, 0.01);
        EXPECT_NEAR(there.y(), flatRow + kAmplitude * std::sin(pi * x / width), within)
            << "at " << x;
        // A box grows to the upright box around its bent outline each way,
        // so a small one shows the two ways meet.
        const QRect box(QPoint(int(x), 240), QSize(2, 2));
        const QRect back = cleaned.mapping.toDerived(cleaned.mapping.toOriginal(box));
        EXPECT_LE(std::abs(back.top() - box.top()), 1) << "at " << x;
        EXPECT_LE(std::abs(back.left() - box.left()), 1) << "at " << x;
    }
}

// ---- read by the engine ------------------------------------------------------

struct EngineReading {
    QString text;
    QRect markedBox; // empty when the marked word was not read
};

EngineReading engineReading(const CleanedPage& cleaned)
{
    EngineReading reading;
    tesseract::TessBaseAPI api;
    const QByteArray tessdata = (test::distDir() + QStringLiteral("/tesseract/tessdata")).toUtf8();
    if (api.Init(tessdata.constData(), "English", tesseract::OEM_DEFAULT) != 0)
        return reading;
    const PixPtr pix = greyPixFromPicture(cleaned.picture);
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix.get());
    api.SetSourceResolution(cleaned.ppi > 0 ? cleaned.ppi : 300);
    if (api.Recognize(nullptr) != 0)
        return reading;
    const std::unique_ptr<char[]> text(api.GetUTF8Text());
    reading.text = QString::fromUtf8(text.get());
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return reading;
    do {
        std::unique_ptr<char[]> word(it->GetUTF8Text(tesseract::RIL_WORD));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (word && QString::fromUtf8(word.get()) == kMarkedWord &&
            it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            reading.markedBox = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    } while (it->Next(tesseract::RIL_WORD));
    return reading;
}

QString normalised(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).replace(space, QStringLiteral(" ")).trimmed();
}

// Characters read wrong per 100 printed (edit distance).
double characterErrors(const QString& read, const QString& truth)
{
    const QString a = normalised(read);
    const QString b = normalised(truth);
    std::vector<int> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1,
                                       diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return 100.0 * row[size_t(b.size())] / std::max<qsizetype>(b.size(), 1);
}

struct PhotoCase {
    const char* name;
    std::function<QImage(const QImage&, int desk)> photograph; // desk: its grey
};

class PhotoReadingTest : public ::testing::TestWithParam<PhotoCase>
{
};

// The photo reads as the flat page does, and the marked word's box found
// on the cleaned copy lands on the word in the user's photo: on its line
// within the line's height, across the word.
TEST_P(PhotoReadingTest, ReadsAsAFlatPageWithTheWordsOnTheirLines)
{
    const QImage photo = GetParam().photograph(page().page, 45);
    const QRect word = inkBox(GetParam().photograph(page().markedWordOnly, 255));
    ASSERT_FALSE(word.isEmpty());
    const CleanedPage cleaned = cleanUpPage(photo, 200);
    const EngineReading reading = engineReading(cleaned);
    EXPECT_LE(characterErrors(reading.text, page().text), 1.0) << reading.text.toStdString();
    ASSERT_FALSE(reading.markedBox.isEmpty()) << "the engine did not read the marked word";
    const QRect mapped = cleaned.mapping.toOriginal(reading.markedBox);
    EXPECT_LT(std::abs(mapped.center().y() - word.center().y()), kLineHeight / 2);
    EXPECT_LT(std::abs(mapped.center().x() - word.center().x()), word.width() / 4);
    EXPECT_LT(mapped.height(), kLineHeight * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, PhotoReadingTest,
    ::testing::Values(
        PhotoCase{
            "keystoneOnDesk",
            [](const QImage& p, int desk) { return test::onDesk(p, desk, desk != 255).picture; }},
        PhotoCase{"bentLines", [](const QImage& p, int) { return test::bentLines(p, 35.0); }},
        PhotoCase{"bentOnDesk",
                  [](const QImage& p, int desk) {
                      return test::onDesk(test::bentLines(p, 35.0), desk, desk != 255).picture;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
