// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace scrivo::test
{

// One page of a scanned PDF: the picture as a viewer shows the page, stored
// losslessly (8-bit grey under Flate) and turned against the page's
// /Rotate so that it shows upright. With a crop offset, the media box is
// larger than the picture and starts below and left of the origin, and the
// crop box is the picture, offset by cropOffset points.
struct ScannedPage {
    ScannedPage(const QImage& picture, int dpi = 300, int rotate = 0, QPointF cropOffset = {})
        : picture(picture), dpi(dpi), rotate(rotate), cropOffset(cropOffset)
    {
    }
    QImage picture;
    int dpi;
    int rotate;
    QPointF cropOffset;
};

// Writes the pages as a PDF made with qpdf. With decorated, the document
// also has a title, a bookmark to each page and page labels "i", "ii", ...
QString writeScannedPdf(const QString& path, const QList<ScannedPage>& pages,
                        bool decorated = false);

// A picture of text lines in black on white, at 300 dpi: 44-pixel DejaVu
// Sans, first baseline at 75 pixels, 80 pixels apart, 30 pixels from the
// left. With grain, the paper has a scanner's fixed pseudo-random grain.
QImage textPicture(const QStringList& lines, QSize size = QSize(1100, 260), bool grain = false);

// Where the word `word` of line `line` lies in textPicture, in pixels: the
// box of its ink.
QRect wordInkBox(const QStringList& lines, int line, const QString& word, QSize size);

} // namespace scrivo::test
