// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/regionmath.h"

#include "image/core/imageloading.h"

#include <algorithm>

namespace scrivo
{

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
    return frame.width() > kMinShapeSide && frame.height() > kMinShapeSide;
}

QSize fittedPictureSize(QSize picture, QSize view)
{
    if (picture.isEmpty() || view.isEmpty())
        return QSize(0, 0);
    const double aspect = double(picture.width()) / picture.height();
    const int cw = view.width();
    const int ch = view.height();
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
    if (picture.isEmpty() || view.isEmpty())
        return QRect();
    // Picture pixels per view pixel: the larger ratio is the one that makes
    // the picture fit, for portrait pictures in narrow views as well.
    const double s =
        std::max(double(picture.width()) / view.width(), double(picture.height()) / view.height());
    const int dw = roundHalfEven(picture.width() / s);
    const int dh = roundHalfEven(picture.height() / s);

    const int left = std::max(selection.left(), 0);
    const int top = std::max(selection.top(), 0);
    const int right = std::min(selection.left() + selection.width(), dw);
    const int bottom = std::min(selection.top() + selection.height(), dh);
    if (right <= left || bottom <= top)
        return QRect();

    const QRect mapped(roundHalfEven(left * s), roundHalfEven(top * s),
                       roundHalfEven((right - left) * s), roundHalfEven((bottom - top) * s));
    return mapped.intersected(QRect(QPoint(0, 0), picture));
}

void CropBitmap(QImage& bitmap, int left, int top, int width, int height)
{
    bitmap = bitmap.copy(left, top, width, height);
}

} // namespace scrivo
