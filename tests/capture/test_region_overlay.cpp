// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own capture road: the overlay over the grabbed screen, driven
// as the user drives it.
#include "capture/core/captureregion.h"
#include "capture/ui/regionoverlay.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// A screen whose every pixel tells where it is.
QImage markedScreen(QSize size, qreal ratio)
{
    // The colour packs the position: red is x mod 256, green is y mod 256, and blue is (x / 256) *
    // 16 + y / 256. For example, (520, 300) gives red 8, green 44 and blue 33, and no other pixel
    // of a 600x400 screen shares that colour.
    QImage screen(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            screen.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    // With the ratio set, deviceIndependentSize divides by it, so at ratio 2 the 600x400 image
    // covers a 300x200 logical area.
    screen.setDevicePixelRatio(ratio);
    return screen;
}

// press and release are overlay coordinates in logical units; pixels is the rectangle expected in
// image pixels.
struct DragCase {
    qreal ratio;
    QPoint press, release;
    QRect pixels;
};

class OverlayDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(OverlayDrag, TheRegionIsCutExactly)
{
    const DragCase& c = GetParam();
    const QImage screen = markedScreen(QSize(600, 400), c.ratio);
    // QPointer turns null when the overlay deletes itself, which the end of the test waits for.
    QPointer<RegionOverlay> overlay = new RegionOverlay(screen);
    // The overlay spans exactly the logical size of the screen, so widget coordinates map to image
    // pixels by multiplying by the ratio.
    overlay->setGeometry(QRect(QPoint(0, 0), screen.deviceIndependentSize().toSize()));
    overlay->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
    // The spies are attached before any input, so every emission caused by the drag is counted.
    QSignalSpy chosen(overlay.data(), &RegionOverlay::regionChosen);
    QSignalSpy cancelled(overlay.data(), &RegionOverlay::cancelled);

    QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, c.press);
    // The move half-way puts the overlay into a drag in progress before the release arrives.
    QTest::mouseMove(overlay, (c.press + c.release) / 2);
    QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, c.release);

    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(cancelled.count(), 0);
    // This is the first argument of the first emission, the chosen rectangle in image pixels.
    const QRect pixels = chosen.at(0).at(0).toRect();
    EXPECT_EQ(pixels, c.pixels);
    const QImage cut = capturedRegion(screen, pixels, screenDotsPerMeter(96, c.ratio));
    ASSERT_EQ(cut.size(), c.pixels.size());
    // Each pixel is unique, so checking only the two opposite corners proves both the offset and
    // the extent of the cut.
    for (const QPoint corner : {QPoint(0, 0), QPoint(cut.width() - 1, cut.height() - 1)})
        EXPECT_EQ(cut.pixel(corner), screen.pixel(c.pixels.topLeft() + corner));
    // The overlay is gone once the region is chosen.
    EXPECT_TRUE(QTest::qWaitFor([&overlay] { return overlay.isNull(); }, 2000));
    EXPECT_TRUE(overlay.isNull());
}

// The second case normalises to top left (100, 150) and size 200x50. In the third, the logical
// 100x50 drag from (20, 10) doubles to QRect(40, 20, 200, 100) in pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayDrag,
    ::testing::Values(DragCase{1, {40, 30}, {240, 130}, QRect(40, 30, 200, 100)},
                      // Dragged from the bottom right to the top left.
                      DragCase{1, {300, 200}, {100, 150}, QRect(100, 150, 200, 50)},
                      // A screen at twice the pixels: its own pixels are cut.
                      DragCase{2, {20, 10}, {120, 60}, QRect(40, 20, 200, 100)}));

TEST(OverlayCancel, EscapeAndTheRightButtonChooseNothing)
{
    // The same half-finished drag runs twice with a fresh overlay each time, once ended by Escape
    // and once by a right-button press.
    for (const bool escape : {true, false}) {
        QPointer<RegionOverlay> overlay = new RegionOverlay(markedScreen(QSize(300, 200), 1));
        overlay->setGeometry(0, 0, 300, 200);
        overlay->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
        QSignalSpy chosen(overlay.data(), &RegionOverlay::regionChosen);
        QSignalSpy cancelled(overlay.data(), &RegionOverlay::cancelled);
        // Half-way through a drag.
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseMove(overlay, QPoint(100, 80));
        if (escape)
            QTest::keyClick(overlay, Qt::Key_Escape);
        else
            QTest::mousePress(overlay, Qt::RightButton, Qt::NoModifier, QPoint(100, 80));
        // cancelled is expected to be emitted at once by the key or press, while the overlay's
        // deletion happens later and is waited for.
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&overlay] { return overlay.isNull(); }, 2000));
        EXPECT_TRUE(overlay.isNull());
    }
}

} // namespace
} // namespace scrivo
