// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <functional>

namespace scrivo
{

enum class LayoutFormat;

// Where a recognised page lies on the user's picture. The engine may have
// read a copy (straightened, turned, scaled up, or shrunk when opened); the
// layout documents describe the user's picture, whatever the engine read.
struct LayoutPlacement {
    // From the pixels the engine read to the user's picture's pixels.
    QTransform toPicture;
    // Where no single matrix gives that way (a photographed page's
    // perspective undone, its bent lines straightened): each box's way onto
    // the user's picture; toPicture is then the nearest matrix, for sizes.
    std::function<QRectF(const QRectF&)> mapBox;
    // The user's picture's size and resolution; empty / 0: the engine's.
    QSize pictureSize;
    int ppi = 0;
    // The picture as the documents name it (a file name); empty: unnamed.
    QString imageName;

    bool movesBoxes() const { return mapBox || !toPicture.isIdentity() || !pictureSize.isEmpty(); }
};

// One page of the engine's hOCR or ALTO text with every box, size and the
// page's dimensions carried onto the user's picture: a box that turns with
// the map becomes the upright box around it, and boxes are kept within the
// picture. Text the engine did not write (unknown markup) passes unchanged.
QByteArray placeLayoutPage(LayoutFormat format, const QByteArray& pageText,
                           const LayoutPlacement& placement);

} // namespace scrivo
