// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/regionmath.h"

#include "image/core/imageloading.h"
#include "image/core/viewzoom.h"

#include <algorithm>

namespace scrivo
{

// Taking the min and max of each axis makes the frame the same whichever way the drag went: anchor
// (10, 20) and current (4, 30) give left 4, top 20, width 6, height 10.
QRect shapeRect(QPoint anchor, QPoint current)
{
    const int left = std::min(anchor.x(), current.x());
    const int top = std::min(anchor.y(), current.y());
    const int width = std::max(anchor.x(), current.x()) - left;
    const int height = std::max(anchor.y(), current.y()) - top;
    return QRect(left, top, width, height);
}

bool isShapeVisible(const QRect& frame)
{
    // The test is strict, so a 5 by 5 frame stays hidden and 6 by 6 shows.
    return frame.width() > kMinShapeSide && frame.height() > kMinShapeSide;
}

QSize fittedPictureSize(QSize picture, QSize view)
{
    if (picture.isEmpty() || view.isEmpty())
        return QSize(0, 0);
    const double aspect = double(picture.width()) / picture.height();
    const int cw = view.width();
    const int ch = view.height();
    // Wider pictures are fitted to the view's width first; square ones take the other branch. For
    // a 400x200 picture (aspect 2) in a 300x100 view, dh is 150, more than 100, so the size
    // becomes 200x100.
    if (picture.width() > picture.height()) {
        int dh = int(cw / aspect);
        if (dh > ch)
            return QSize(int(ch * aspect), ch);
        return QSize(cw, dh);
    }
    int dw = int(ch * aspect);
    if (dw > cw)
        return QSize(cw, int(cw / aspect));
    return QSize(dw, ch);
}

QRect cropRectForSelection(QSize picture, QSize view, const QRect& selection)
{
    return pictureRectForSelection(picture, placePicture(picture, view, ViewZoom{}), selection);
}

void CropBitmap(QImage& bitmap, int left, int top, int width, int height)
{
    // QImage::copy makes a new image that replaces the bitmap, so other QImage copies that share
    // its data keep the uncut picture.
    bitmap = bitmap.copy(left, top, width, height);
}

} // namespace scrivo
