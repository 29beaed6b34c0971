// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace scrivo
{

// How the view sizes the picture: fitted inside (the default, as a picture
// opens), fitted to the view's width, or at a chosen scale.
enum class ZoomMode { FitPage, FitWidth, Scale };

// The view's zoom as a value: the mode, the scale for ZoomMode::Scale (view
// pixels per picture pixel) and how far the drawn picture is scrolled (view
// pixels, towards its right and bottom).
struct ViewZoom {
    ZoomMode mode = ZoomMode::FitPage;
    double scale = 1.0;
    QPoint scroll;
};

// Where the picture lies in the view: picture pixels per view pixel and the
// drawn rectangle in view pixels (its corner moves up and left by the scroll).
struct PicturePlacement {
    double picturePerView = 0;
    QRect drawn;
};

inline constexpr double kMinViewScale = 0.05;
inline constexpr double kMaxViewScale = 16.0;

// The placement for a zoom, with the scroll kept within the drawn picture
// (none on a side the view shows whole). FitPage draws exactly as the fitted
// view always has: fittedPictureSize at the top-left corner.
PicturePlacement placePicture(QSize picture, QSize view, const ViewZoom& zoom);

// The zoom with its scroll cut to what the picture allows in this view.
ViewZoom clampedZoom(QSize picture, QSize view, ViewZoom zoom);

// View pixels per picture pixel, whichever the mode.
double viewScale(QSize picture, QSize view, const ViewZoom& zoom);

// The next step of the zoom ladder above (direction > 0) or below the scale.
double nextZoomStep(double scale, int direction);

// The zoom at a new scale, keeping the picture point under `anchor` (view
// pixels) where it is.
ViewZoom zoomedAround(QSize picture, QSize view, const ViewZoom& zoom, double scale, QPoint anchor);

// The zoom scrolled by `delta` view pixels, within the picture.
ViewZoom scrolledBy(QSize picture, QSize view, const ViewZoom& zoom, QPoint delta);

// The block of picture pixels a selection frame (view pixels) covers: the
// frame is cut to the drawn picture and mapped with the placement's scale,
// rounded half-even, inside the picture. Empty when it covers no picture.
QRect pictureRectForSelection(QSize picture, const PicturePlacement& placement,
                              const QRect& selection);

// A box of the picture in view pixels.
QRectF viewRectForPictureBox(const PicturePlacement& placement, const QRect& box);

// The part of the picture that shows in the view, in whole picture pixels.
QRect visiblePictureRect(QSize picture, QSize view, const PicturePlacement& placement);

} // namespace scrivo
