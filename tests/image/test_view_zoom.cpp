// SPDX-License-Identifier: GPL-3.0-or-later
// The view's zoom: placement, steps, panning and the selection's mapping to
// picture pixels at every scale.
#include "image/core/regionmath.h"
#include "image/core/viewzoom.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace
{

ViewZoom at(double scale, QPoint scroll = {})
{
    return ViewZoom{ZoomMode::Scale, scale, scroll};
}

} // namespace

TEST(PlacePicture, EachModeDrawsAtItsScaleFromTheScrolledCorner)
{
    const QSize picture(2000, 1000);
    const QSize view(800, 400);
    const struct {
        ViewZoom zoom;
        QRect drawn;
    } cases[] = {
        {{}, {0, 0, 800, 400}},
        // FitPage never scrolls.
        {{ZoomMode::FitPage, 1.0, {50, 50}}, {0, 0, 800, 400}},
        {{ZoomMode::FitWidth, 1.0, {}}, {0, 0, 800, 400}},
        {at(1.0), {0, 0, 2000, 1000}},
        {at(1.0, {300, 200}), {-300, -200, 2000, 1000}},
        // Scrolled past the far edges: stopped where the picture ends.
        {at(1.0, {5000, 5000}), {-1200, -600, 2000, 1000}},
        {at(1.0, {-10, -10}), {0, 0, 2000, 1000}},
        {at(2.0, {100, 0}), {-100, 0, 4000, 2000}},
        // Smaller than the view: nothing to scroll.
        {at(0.25, {40, 40}), {0, 0, 500, 250}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placePicture(picture, view, c.zoom).drawn, c.drawn)
            << int(c.zoom.mode) << " " << c.zoom.scale;
}

TEST(PlacePicture, FitToWidthOfAPortraitPageScrollsDownOnly)
{
    const PicturePlacement placed =
        placePicture({1000, 3000}, {500, 400}, {ZoomMode::FitWidth, 1.0, {90, 700}});
    EXPECT_EQ(placed.drawn, QRect(0, -700, 500, 1500));
    EXPECT_DOUBLE_EQ(placed.picturePerView, 2.0);
    EXPECT_EQ(placePicture({}, {500, 400}, {}).drawn, QRect());
}

TEST(ZoomSteps, ClimbAndDescendTheLadderFromAnyScale)
{
    const struct {
        double from;
        int direction;
        double to;
    } cases[] = {{1.0, 1, 1.25},    {1.0, -1, 0.75}, {0.8, 1, 1.0},    {0.8, -1, 0.75},
                 {1.0005, 1, 1.25}, {16.0, 1, 16.0}, {0.05, -1, 0.05}, {0.37, -1, 1.0 / 3}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(nextZoomStep(c.from, c.direction), c.to) << c.from << " " << c.direction;
}

TEST(ZoomedAround, ThePointUnderTheAnchorStaysPut)
{
    const QSize picture(2000, 1000);
    const QSize view(800, 400);
    // Fitted, s = 2.5: view (400, 200) shows picture (1000, 500).
    const ViewZoom twice = zoomedAround(picture, view, {}, 2.0, {400, 200});
    EXPECT_EQ(twice.mode, ZoomMode::Scale);
    EXPECT_EQ(twice.scroll, QPoint(1600, 800));
    const PicturePlacement placed = placePicture(picture, view, twice);
    EXPECT_EQ(pictureRectForSelection(picture, placed, {400, 200, 2, 2}), QRect(1000, 500, 1, 1));
    // Near a corner the scroll stops at the picture's edge.
    EXPECT_EQ(zoomedAround(picture, view, {}, 2.0, {0, 0}).scroll, QPoint(0, 0));
}

TEST(ScrolledBy, StaysWithinThePicture)
{
    const QSize picture(2000, 1000);
    const QSize view(800, 400);
    EXPECT_EQ(scrolledBy(picture, view, at(1.0), {150, 40}).scroll, QPoint(150, 40));
    EXPECT_EQ(scrolledBy(picture, view, at(1.0, {100, 100}), {-500, 900}).scroll, QPoint(0, 600));
    EXPECT_EQ(scrolledBy(picture, view, {}, {30, 30}).scroll, QPoint(0, 0));
}

struct ZoomedCropCase {
    ViewZoom zoom;
    QRect selection;
    QRect expected;
};

class ZoomedCrop : public ::testing::TestWithParam<ZoomedCropCase>
{
};

// A 2000 x 1000 picture in an 800 x 400 view.
TEST_P(ZoomedCrop, SelectionMapsToThePicturePixelsUnderIt)
{
    const ZoomedCropCase& c = GetParam();
    const QSize picture(2000, 1000);
    const QSize view(800, 400);
    const PicturePlacement placed = placePicture(picture, view, c.zoom);
    EXPECT_EQ(pictureRectForSelection(picture, placed, c.selection), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomedCrop,
    ::testing::Values(
        // Fitted (s = 2.5), as the view has always mapped.
        ZoomedCropCase{{}, {100, 40, 200, 80}, {250, 100, 500, 200}},
        // 100 %: view pixels are picture pixels, moved by the scroll.
        ZoomedCropCase{at(1.0), {100, 40, 200, 80}, {100, 40, 200, 80}},
        ZoomedCropCase{at(1.0, {700, 300}), {100, 40, 200, 80}, {800, 340, 200, 80}},
        // 200 %: half a picture pixel per view pixel, rounded half to even.
        ZoomedCropCase{at(2.0, {1000, 600}), {10, 10, 21, 21}, {505, 305, 10, 10}},
        ZoomedCropCase{at(4.0, {4000, 2000}), {8, 4, 400, 200}, {1002, 501, 100, 50}},
        // 25 %: four picture pixels per view pixel; past the picture's end cut.
        ZoomedCropCase{at(0.25), {400, 200, 200, 100}, {1600, 800, 400, 200}},
        ZoomedCropCase{at(0.25), {600, 300, 50, 50}, {}},
        // Scrolled to the far corner at 300 %, the frame past it cut there.
        ZoomedCropCase{at(3.0, {10000, 10000}), {700, 300, 300, 300}, {1967, 967, 33, 33}},
        // Fit to width of a picture as wide as the view: no room to scroll down.
        ZoomedCropCase{{ZoomMode::FitWidth, 1.0, {0, 100}}, {0, 0, 40, 40}, {0, 0, 100, 100}}));

TEST(ViewRectForPictureBox, LandsWhereTheSelectionWouldMapBack)
{
    const QSize picture(2000, 1000);
    const QSize view(800, 400);
    const PicturePlacement placed = placePicture(picture, view, at(2.0, {1000, 600}));
    EXPECT_EQ(viewRectForPictureBox(placed, {505, 305, 10, 10}), QRectF(10, 10, 20, 20));
    EXPECT_EQ(pictureRectForSelection(picture, placed, QRect(10, 10, 20, 20)),
              QRect(505, 305, 10, 10));
}

TEST(VisiblePictureRect, ThePartInTheViewInWholePixels)
{
    const QSize picture(2000, 1000);
    const QSize view(800, 400);
    EXPECT_EQ(visiblePictureRect(picture, view, placePicture(picture, view, {})),
              QRect(0, 0, 2000, 1000));
    EXPECT_EQ(visiblePictureRect(picture, view, placePicture(picture, view, at(2.0, {1000, 600}))),
              QRect(500, 300, 400, 200));
    EXPECT_EQ(visiblePictureRect(picture, view, placePicture(picture, view, at(3.0, {1, 1}))),
              QRect(0, 0, 267, 134));
}
