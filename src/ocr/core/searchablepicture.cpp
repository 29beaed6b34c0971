// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/searchablepicture.h"

#include "image/core/handoffpicture.h"
#include "ocr/core/enginepicture.h"

namespace scrivo
{

// The page holds the picture as the engine saw it: the same reduction to the
// smallest depth as the hand-off, judged on every pixel whatever the
// picture's own format.
Pix* pixForSearchablePage(const QImage& picture, int dpi)
{
    if (picture.isNull())
        return nullptr;
    return pixFromPicture(handOffPicture(picture.convertToFormat(QImage::Format_RGB32)), dpi);
}

} // namespace scrivo
