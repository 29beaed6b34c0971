// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace scrivo
{

// Shrinks a picture onto an opaque RGB32 picture of `target` (no larger than
// the source on either side) by averaging the source area under each target
// pixel; transparent parts are laid on white first. The source is read in
// bands of rows, so besides the two pictures only one band is held in a
// wider form: a 1-bit or grey page is never expanded to 32 bits as a whole.
QImage shrinkOntoWhite(const QImage& source, QSize target);

// The picture as a view draws it at `size`: shrunk by averaging when it is
// opaque and larger, smoothly scaled otherwise (transparency kept).
QImage pictureForView(const QImage& picture, QSize size);

} // namespace scrivo
