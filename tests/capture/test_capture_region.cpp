// SPDX-License-Identifier: GPL-3.0-or-later
// The region arithmetic and the portal's answers, without a screen.
#include "capture/core/captureregion.h"
#include "capture/core/instancemessage.h"
#include "capture/core/screenshotanswer.h"

#include <QColor>
#include <gtest/gtest.h>
#include <limits>

namespace scrivo
{
namespace
{

// One drag: two view points, the screen's device pixel ratio, and the pixel rectangle expected
// inside a 400 x 300 picture. An empty QRect means the drag is refused.
struct RegionCase {
    QPointF from, to;
    qreal ratio;
    QRect expected;
};

class DragRegion : public ::testing::TestWithParam<RegionCase>
{
};

TEST_P(DragRegion, CoversThePixelsBetweenThePoints)
{
    const RegionCase& c = GetParam();
    // Every case uses the same 400 x 300 picture, so the clamping cases and the off-picture cases
    // depend on that size.
    EXPECT_EQ(regionBetween(c.from, c.to, c.ratio, QSize(400, 300)), c.expected);
}

// Not-a-number is used both as a ratio and as a coordinate, to show that non-finite input gives an
// empty rectangle.
constexpr qreal kNaN = std::numeric_limits<qreal>::quiet_NaN();

// Traced: at ratio 2, (10,10)-(60,35) scales to (20,20)-(120,70), a 100 x 50 box. The fractional
// drag floors 10.5 to 10 and raises 20.75 to 21, giving 11 x 11. (500,10)-(600,50) lies wholly
// right of the 400-wide picture, so it clips to nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragRegion,
    ::testing::Values(RegionCase{{50, 40}, {250, 140}, 1, QRect(50, 40, 200, 100)},
                      // Dragged up and to the left: the same box.
                      RegionCase{{250, 140}, {50, 40}, 1, QRect(50, 40, 200, 100)},
                      // A screen at twice the pixels: view units double.
                      RegionCase{{10, 10}, {60, 35}, 2, QRect(20, 20, 100, 50)},
                      // Fractional points widen outwards to whole pixels.
                      RegionCase{{10.5, 10.5}, {20.25, 20.75}, 1, QRect(10, 10, 11, 11)},
                      // Beyond the picture's edges: kept inside it.
                      RegionCase{{-30, -20}, {900, 900}, 1, QRect(0, 0, 400, 300)},
                      // A click without a drag, a drag along an edge, nonsense ratios.
                      RegionCase{{80, 80}, {80, 80}, 1, QRect()},
                      RegionCase{{500, 10}, {600, 50}, 1, QRect()},
                      RegionCase{{10, 10}, {50, 50}, 0, QRect()},
                      RegionCase{{10, 10}, {50, 50}, kNaN, QRect()},
                      RegionCase{{kNaN, 10}, {50, 50}, 1, QRect()}));

// The boundary is kSmallestCaptureSide on each side. One pixel short in either direction is
// refused, and exactly that size is taken wherever the rectangle sits.
TEST(DragRegion, FewPixelsAreRefused)
{
    EXPECT_FALSE(regionLargeEnough(QRect()));
    EXPECT_FALSE(regionLargeEnough(QRect(0, 0, 200, kSmallestCaptureSide - 1)));
    EXPECT_FALSE(regionLargeEnough(QRect(0, 0, kSmallestCaptureSide - 1, 200)));
    EXPECT_TRUE(regionLargeEnough(QRect(5, 5, kSmallestCaptureSide, kSmallestCaptureSide)));
}

TEST(CapturedRegion, IsThePixelsUnderTheRegionAtTheScreensResolution)
{
    // Each pixel's red and green hold its own x and y, so any pixel of the cut tells where on the
    // screen it came from.
    QImage screen(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            screen.setPixel(x, y, qRgb(x, y, 7));
    // The screen claims ratio 2, but the region below is in its pixels and is not halved: the cut
    // starts at pixel (3,4).
    screen.setDevicePixelRatio(2);
    const int dpm = screenDotsPerMeter(96, 2);
    // 96 dpi times ratio 2 is 192 pixels per inch. 192 / 0.0254 m is 7559.05, kept as 7559.
    EXPECT_EQ(dpm, 7559); // 192 pixels per inch
    const QImage cut = capturedRegion(screen, QRect(3, 4, 10, 12), dpm);
    ASSERT_EQ(cut.size(), QSize(10, 12));
    EXPECT_EQ(cut.pixel(0, 0), qRgb(3, 4, 7));
    // The far corner (9,11) of the cut is screen pixel (3+9, 4+11) = (12,15).
    EXPECT_EQ(cut.pixel(9, 11), qRgb(12, 15, 7));
    // The cut drops the screen's ratio and carries the resolution in dots per meter instead.
    EXPECT_EQ(cut.devicePixelRatio(), 1);
    EXPECT_EQ(cut.dotsPerMeterX(), dpm);
    EXPECT_EQ(cut.dotsPerMeterY(), dpm);
    // A screen that reports nothing usable counts as 96 dpi.
    EXPECT_EQ(screenDotsPerMeter(0, 1), screenDotsPerMeter(96, 1));
}

struct UriCase {
    const char* uri;
    const char* path; // nullptr: refused
};

class PortalUri : public ::testing::TestWithParam<UriCase>
{
};

// The message after EXPECT_FALSE is only built when the check fails, that is when path holds a
// value, so the dereference there never reads an empty optional.
TEST_P(PortalUri, OnlyLocalFilesAreTaken)
{
    const UriCase& c = GetParam();
    const auto path = localPathFromPortalUri(QString::fromUtf8(c.uri));
    if (!c.path) {
        EXPECT_FALSE(path) << c.uri << " gave " << path->toStdString();
        return;
    }
    ASSERT_TRUE(path) << c.uri;
    EXPECT_EQ(*path, QString::fromUtf8(c.path));
}

// Taken: UTF-8 percent escapes, the host localhost, and dot segments folded away. Refused:
// climbing above the root, any other host or scheme, a relative path, a query, an escaped NUL, a
// bare scheme, empty input and a plain path.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortalUri,
    ::testing::Values(
        UriCase{"file:///home/u/Pictures/Screenshot.png", "/home/u/Pictures/Screenshot.png"},
        UriCase{"file:///tmp/a%20b%C3%A4.png", "/tmp/a bä.png"},
        UriCase{"file://localhost/tmp/x.png", "/tmp/x.png"},
        UriCase{"file:///tmp/../tmp/./x.png", "/tmp/x.png"},
        // A name that starts like an option is still a path.
        UriCase{"file:///tmp/-rf.png", "/tmp/-rf.png"}, UriCase{"file:/../x.png", nullptr},
        UriCase{"file:/..", nullptr}, UriCase{"file://otherhost/tmp/x.png", nullptr},
        UriCase{"https://example.org/x.png", nullptr}, UriCase{"FILE:relative.png", nullptr},
        UriCase{"file:///tmp/x.png?size=2", nullptr}, UriCase{"file:///tmp/x%00.png", nullptr},
        UriCase{"file:", nullptr}, UriCase{"", nullptr}, UriCase{"/tmp/x.png", nullptr}));

// Code 0 with a local uri is a picture. Code 1 is a cancel whatever the results hold. Code 2, an
// unknown 7, or 0 without a uri are failures. Code 0 with a web address is not a local file.
TEST(PortalResponse, CodesAndResultsBecomeAnswers)
{
    using Kind = ScreenshotAnswer::Kind;
    const QVariantMap picture{{QStringLiteral("uri"), QStringLiteral("file:///tmp/s.png")}};
    const QVariantMap web{{QStringLiteral("uri"), QStringLiteral("http://x/s.png")}};
    const struct {
        uint code;
        QVariantMap results;
        Kind kind;
    } cases[] = {
        {0, picture, Kind::Picture},  {1, picture, Kind::Cancelled}, {1, {}, Kind::Cancelled},
        {2, picture, Kind::Failed},   {0, {}, Kind::Failed},         {7, {}, Kind::Failed},
        {0, web, Kind::NotLocalFile},
    };
    for (const auto& c : cases) {
        const ScreenshotAnswer answer = answerFromResponse(c.code, c.results);
        EXPECT_EQ(answer.kind, c.kind) << c.code;
        if (c.kind == Kind::Picture) {
            EXPECT_EQ(answer.path, QStringLiteral("/tmp/s.png"));
        }
    }
    // A bus error saying the service or method is unknown means no portal is there; the portal's
    // own failure does not.
    EXPECT_TRUE(meansNoPortal(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")));
    EXPECT_TRUE(meansNoPortal(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")));
    EXPECT_FALSE(meansNoPortal(QStringLiteral("org.freedesktop.portal.Error.Failed")));
}

// A request is one line ending in a newline, and the parser accepts it with or without that
// newline. A trailing argument, a second newline, another number after the slash, upper case, an
// unknown word and a 200-byte line are all refused.
TEST(InstanceMessage, OnlyTheTwoRequestsAreUnderstood)
{
    for (const InstanceRequest request : {InstanceRequest::Raise, InstanceRequest::ReadScreen}) {
        const QByteArray line = instanceMessage(request);
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(parseInstanceMessage(line), request);
        EXPECT_EQ(parseInstanceMessage(line.chopped(1)), request);
    }
    for (const char* other :
         {"", "\n", "scrivo/1 ", "scrivo/1 raise\n\n", "scrivo/2 raise\n",
          "scrivo/1 read-screen --now\n", "scrivo/1 open /etc/passwd\n", "SCRIVO/1 RAISE\n"})
        EXPECT_FALSE(parseInstanceMessage(QByteArray(other))) << other;
    EXPECT_FALSE(parseInstanceMessage(QByteArray(200, 'x')));
}

// Names are stable for the same pair, differ between application folders, and sit in the given
// runtime folder. They stay under 100 characters even for a 300-character folder, since local
// socket addresses have a short length limit.
TEST(InstanceMessage, EachApplicationFolderHasItsOwnChannel)
{
    const QString a =
        instanceChannelName(QStringLiteral("/run/user/1000"), QStringLiteral("/opt/a"));
    const QString b =
        instanceChannelName(QStringLiteral("/run/user/1000"), QStringLiteral("/opt/b"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(QStringLiteral("/run/user/1000/scrivo-")));
    EXPECT_EQ(a, instanceChannelName(QStringLiteral("/run/user/1000"), QStringLiteral("/opt/a")));
    const QString deep(300, u'd');
    EXPECT_LT(instanceChannelName(QStringLiteral("/run/user/1000"), deep).size(), 100);
}

} // namespace
} // namespace scrivo
