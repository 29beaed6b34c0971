#include "ocr/core/searchablepicture.h"

#include <leptonica/allheaders.h>

namespace scrivo
{
namespace
{

enum class PictureKind { BiLevel, Gray, Colour };

PictureKind pictureKind(const QImage& rgb)
{
    bool biLevel = true;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int red = qRed(line[x]);
            if (red != qGreen(line[x]) || red != qBlue(line[x]))
                return PictureKind::Colour;
            biLevel = biLevel && (red == 0 || red == 255);
        }
    }
    return biLevel ? PictureKind::BiLevel : PictureKind::Gray;
}

// Hands every pixel with its line in the Leptonica image to store.
template <typename Store> void copyPixels(const QImage& rgb, Pix* pix, Store store)
{
    const int wordsPerLine = pixGetWpl(pix);
    l_uint32* data = pixGetData(pix);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        l_uint32* target = data + y * wordsPerLine;
        for (int x = 0; x < rgb.width(); ++x)
            store(target, x, line[x]);
    }
}

void copyInto(const QImage& rgb, Pix* pix, PictureKind kind)
{
    switch (kind) {
    case PictureKind::BiLevel:
        // Leptonica's bi-level images mark black pixels with 1.
        copyPixels(rgb, pix, [](l_uint32* line, int x, QRgb pixel) {
            if (qRed(pixel) == 0)
                SET_DATA_BIT(line, x);
        });
        return;
    case PictureKind::Gray:
        copyPixels(rgb, pix,
                   [](l_uint32* line, int x, QRgb pixel) { SET_DATA_BYTE(line, x, qRed(pixel)); });
        return;
    case PictureKind::Colour:
        copyPixels(rgb, pix, [](l_uint32* line, int x, QRgb pixel) {
            composeRGBPixel(qRed(pixel), qGreen(pixel), qBlue(pixel), line + x);
        });
        return;
    }
}

} // namespace

Pix* pixForSearchablePage(const QImage& picture, int dpi)
{
    if (picture.isNull())
        return nullptr;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const PictureKind kind = pictureKind(rgb);
    const int depth = kind == PictureKind::BiLevel ? 1 : kind == PictureKind::Gray ? 8 : 32;
    Pix* pix = pixCreate(rgb.width(), rgb.height(), depth);
    if (!pix)
        return nullptr;
    copyInto(rgb, pix, kind);
    pixSetResolution(pix, dpi, dpi);
    return pix;
}

} // namespace scrivo
