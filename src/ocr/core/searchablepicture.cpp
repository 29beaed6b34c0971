// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/searchablepicture.h"

#include "image/core/handoffpicture.h"
#include "ocr/core/enginepicture.h"

namespace scrivo
{
namespace
{

bool onlyBlackAndWhite(const QImage& grey)
{
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] != 0 && line[x] != 255)
                return false;
        }
    }
    return true;
}

} // namespace

// The page holds the picture as the engine saw it: the same reduction to the
// smallest depth as the hand-off, judged on every pixel whatever the
// picture's own format.
Pix* pixForSearchablePage(const QImage& picture, int dpi)
{
    if (picture.isNull())
        return nullptr;
    // A grey page is judged without the detour through 32 bits: it stays grey
    // unless it holds nothing but black and white.
    if (picture.format() == QImage::Format_Grayscale8 && !onlyBlackAndWhite(picture))
        return pixFromPicture(picture, dpi);
    return pixFromPicture(handOffPicture(picture.convertToFormat(QImage::Format_RGB32)), dpi);
}

} // namespace scrivo
