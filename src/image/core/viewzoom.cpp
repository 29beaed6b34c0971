// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/viewzoom.h"

#include "image/core/imageloading.h"
#include "image/core/regionmath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scrivo
{

namespace
{

// The ladder the zoom keys climb, as image viewers commonly step.
constexpr std::array kZoomSteps{0.05, 0.1, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 1.0, 1.25,
                                1.5,  2.0, 3.0,  4.0,     6.0, 8.0,     12.0, 16.0};

// Takes the larger of the two ratios, so the picture fits both ways. For example, a 2000 × 1000
// picture in a 500 × 500 view gives max(4, 2) = 4. It is reached only with a non-empty view,
// because placePicture returns first on an empty one.
double fitPageRatio(QSize picture, QSize view)
{
    return std::max(double(picture.width()) / view.width(),
                    double(picture.height()) / view.height());
}

// Gives picture pixels per view pixel, the inverse of the view scale. In Scale mode the stored
// scale is clamped first, so a scale of 2 gives 0.5, and a scale of 100 is cut to 16 and gives
// 0.0625.
double picturePerView(QSize picture, QSize view, const ViewZoom& zoom)
{
    switch (zoom.mode) {
    case ZoomMode::FitPage:
        return fitPageRatio(picture, view);
    case ZoomMode::FitWidth:
        return double(picture.width()) / view.width();
    case ZoomMode::Scale:
        break;
    }
    return 1.0 / std::clamp(zoom.scale, kMinViewScale, kMaxViewScale);
}

// FitPage takes fittedPictureSize rather than dividing by s, so it draws exactly as the fitted
// view does. Other modes round half-even and keep at least one pixel: 2000 / 4 gives 500, and 3 /
// 8 still gives 1.
QSize drawnSize(QSize picture, QSize view, const ViewZoom& zoom, double s)
{
    if (zoom.mode == ZoomMode::FitPage)
        return fittedPictureSize(picture, view);
    return QSize(std::max(1, roundHalfEven(picture.width() / s)),
                 std::max(1, roundHalfEven(picture.height() / s)));
}

// Scroll runs from 0 to how far the drawn picture overhangs the view on that side. A picture 1200
// wide in a 500-wide view scrolls 0 to 700; a side narrower than the view gets 0.
QPoint clampScroll(QPoint scroll, QSize drawn, QSize view)
{
    return QPoint(std::clamp(scroll.x(), 0, std::max(0, drawn.width() - view.width())),
                  std::clamp(scroll.y(), 0, std::max(0, drawn.height() - view.height())));
}

} // namespace

PicturePlacement placePicture(QSize picture, QSize view, const ViewZoom& zoom)
{
    if (picture.isEmpty() || view.isEmpty())
        return {};
    const double s = picturePerView(picture, view, zoom);
    const QSize drawn = drawnSize(picture, view, zoom, s);
    const QPoint scroll = clampScroll(zoom.scroll, drawn, view);
    // The drawn rectangle's corner sits at minus the clamped scroll, so scrolling right moves the
    // picture left.
    return {s, QRect(-scroll, drawn)};
}

ViewZoom clampedZoom(QSize picture, QSize view, ViewZoom zoom)
{
    const PicturePlacement placement = placePicture(picture, view, zoom);
    // Reads the clamped scroll back from the placement's corner. With an empty picture or view the
    // placement is default, so the scroll is reset to zero.
    zoom.scroll = -placement.drawn.topLeft();
    return zoom;
}

double viewScale(QSize picture, QSize view, const ViewZoom& zoom)
{
    // With nothing to measure, the stored scale is returned unchanged.
    if (picture.isEmpty() || view.isEmpty())
        return zoom.scale;
    return 1.0 / picturePerView(picture, view, zoom);
}

double nextZoomStep(double scale, int direction)
{
    // A scale within a hair of a step counts as that step.
    constexpr double kSame = 1.001;
    // A scale within a hair of a step is skipped. Going up from 1.0005 gives 1.25, and past the
    // top 16 stays at 16. Going down below the ladder gives its lowest step, 0.05, even from 0.04.
    if (direction > 0) {
        for (double step : kZoomSteps)
            if (step > scale * kSame)
                return step;
        return kZoomSteps.back();
    }
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step)
        if (*step * kSame < scale)
            return *step;
    return kZoomSteps.front();
}

ViewZoom zoomedAround(QSize picture, QSize view, const ViewZoom& zoom, double scale, QPoint anchor)
{
    const PicturePlacement before = placePicture(picture, view, zoom);
    // The result is always in Scale mode, whatever the mode before. If there was no placement, the
    // scroll stays at zero.
    ViewZoom after{ZoomMode::Scale, std::clamp(scale, kMinViewScale, kMaxViewScale), {}};
    if (before.picturePerView <= 0)
        return after;
    // The picture point under the anchor, then where it lands at the new scale.
    const QPointF point = QPointF(anchor - before.drawn.topLeft()) * before.picturePerView;
    const QPointF landed = point * after.scale;
    // Suppose the anchor is at (100, 100), the drawn corner at (−50, 0) and the ratio 0.5. The
    // picture point is (75, 50). At scale 2 it lands at (150, 100), so the scroll becomes (50, 0)
    // before clamping.
    after.scroll = QPoint(int(std::lround(landed.x() - anchor.x())),
                          int(std::lround(landed.y() - anchor.y())));
    return clampedZoom(picture, view, after);
}

ViewZoom scrolledBy(QSize picture, QSize view, const ViewZoom& zoom, QPoint delta)
{
    // Clamping first makes the whole delta count. A stored scroll of 900 beyond a limit of 700,
    // moved by −100, would otherwise end at 700 and not move. Clamped first, it reaches 600.
    ViewZoom moved = clampedZoom(picture, view, zoom);
    moved.scroll += delta;
    return clampedZoom(picture, view, moved);
}

QRect pictureRectForSelection(QSize picture, const PicturePlacement& placement,
                              const QRect& selection)
{
    const double s = placement.picturePerView;
    if (picture.isEmpty() || s <= 0)
        return QRect();
    // The whole drawn picture at this scale, in view pixels from its corner;
    // the selection moves into the same frame.
    const int dw = roundHalfEven(picture.width() / s);
    const int dh = roundHalfEven(picture.height() / s);
    const QRect frame = selection.translated(-placement.drawn.topLeft());

    const int left = std::max(frame.left(), 0);
    const int top = std::max(frame.top(), 0);
    // Right and bottom are exclusive ends here, not QRect's inclusive ones.
    const int right = std::min(frame.left() + frame.width(), dw);
    const int bottom = std::min(frame.top() + frame.height(), dh);
    if (right <= left || bottom <= top)
        return QRect();

    // With s = 4, a frame spanning view pixels 10 to 30 maps to picture pixels 40 onwards, 80
    // wide.
    const QRect mapped(roundHalfEven(left * s), roundHalfEven(top * s),
                       roundHalfEven((right - left) * s), roundHalfEven((bottom - top) * s));
    return mapped.intersected(QRect(QPoint(0, 0), picture));
}

QRectF viewRectForPictureBox(const PicturePlacement& placement, const QRect& box)
{
    if (placement.picturePerView <= 0)
        return QRectF();
    const double scale = 1.0 / placement.picturePerView;
    return QRectF(QPointF(placement.drawn.topLeft()) + QPointF(box.topLeft()) * scale,
                  QSizeF(box.size()) * scale);
}

QRect visiblePictureRect(QSize picture, QSize view, const PicturePlacement& placement)
{
    const double s = placement.picturePerView;
    if (picture.isEmpty() || view.isEmpty() || s <= 0)
        return QRect();
    // The view's corner in picture pixels is the scroll times s.
    const QPointF from = QPointF(-placement.drawn.topLeft()) * s;
    const QPointF to = from + QPointF(view.width(), view.height()) * s;
    // Flooring the start and ceiling the end keeps partly visible pixels. With s = 0.5 and a
    // scroll of 101, the part starts at 50.5, which floors to pixel 50.
    const QRect whole(QPoint(int(std::floor(from.x())), int(std::floor(from.y()))),
                      QPoint(int(std::ceil(to.x())) - 1, int(std::ceil(to.y())) - 1));
    return whole.intersected(QRect(QPoint(0, 0), picture));
}

} // namespace scrivo
