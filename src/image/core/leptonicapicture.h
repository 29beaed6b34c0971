// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <memory>

struct Pix;

namespace scrivo
{

// Owns one Leptonica picture and destroys it when it goes.
struct PixDeleter {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// The picture in 8-bit grey as Leptonica holds it (transparent parts laid
// on white first); null for a null picture or when memory runs out.
PixPtr greyPixFromPicture(const QImage& picture);

// An 8-bit grey Leptonica picture back as a grey QImage, its resolution set
// to ppi (none when ppi is 0).
QImage pictureFromGreyPix(Pix* pix, int ppi);

} // namespace scrivo
