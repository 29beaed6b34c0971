// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class QPDF;
class QPDFPageObjectHelper;

namespace scrivo
{

// Adds to out a new last page that shows a picture without loss, at dpi
// (the page measures pixels * 72 / dpi points): a JPEG file's own bytes
// (grey or colour, upright as stored), a picture of black and white only as
// CCITT G4, any other picture as 8-bit grey or colour under Flate.
// Transparent parts are laid on white. The picture comes from file, or from
// picture when file is empty. Grey and colour pictures are read (again) and
// compressed only while the document is written, so a long document does
// not hold its pictures in memory. Throws ScrivoError when the picture
// cannot be read.
QPDFPageObjectHelper addPicturePage(QPDF& out, const QString& file, const QImage& picture, int dpi);

} // namespace scrivo
