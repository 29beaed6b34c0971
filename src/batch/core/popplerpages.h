// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace scrivo
{

// The built-in PDF engine (Poppler).

// Why a PDF gives no pages.
enum class PdfProblem {
    None,
    Missing,       // no such file
    Damaged,       // unreadable, damaged, empty or not a PDF at all
    NeedsPassword, // locked, and the password given (if any) does not open it
};

struct PdfPageInfo {
    int pages = 0;
    PdfProblem problem = PdfProblem::None;
};

// The document's page count, opened with password (the user or the owner
// password; empty for none), and why it gives none when it cannot be read.
PdfPageInfo popplerPageInfo(const QString& pdf, const QByteArray& password = {});

// Why a PDF gives no pages, for the user: missing, damaged, locked (with
// passwordGiven: the password given does not open it) or without pages.
QString noPagesReason(PdfProblem problem, bool passwordGiven);

// The document's page count; 0 for a file that cannot be opened (missing,
// unreadable, damaged, not a PDF, locked by a password it is not given,
// empty). password opens a protected file.
int popplerPageCount(const QString& pdf, const QByteArray& password = {});

// One page (1-based) drawn in memory at pageDrawingDpi, with that
// resolution set: 8-bit grey for an opaque page without colour, 32-bit
// otherwise, laid on white unless it has a see-through area (see
// hasSeeThroughArea). A null picture and the reason, for the user, when it
// cannot be drawn. Safe to call on several threads at once.
struct DrawnPdfPage {
    QImage picture;
    QString problem;
};
DrawnPdfPage drawPdfPageWithPoppler(const QString& pdf, int page, int dpi,
                                    const QByteArray& password = {});

// The picture size of a page of the given size in points at dpi pixels
// per inch: points x dpi / 72, fractions cut off (595.28 x 841.89 points
// at 72 dpi give 595 x 841).
QSize pageImageSize(QSizeF points, int dpi);

// The resolution a page of the given size in points is drawn at: dpi, or,
// for a page whose picture at dpi would pass the pixel limit of one picture
// (64 megapixels), the largest whole resolution within it. 0 when that is
// below 36 dpi (half a pixel per point), where print is a few pixels tall:
// every page within the 200-inch limit of a PDF page fits above it, only an
// enlarged one (a large /UserUnit) does not.
int pageDrawingDpi(QSizeF points, int dpi);

// Decides the background a page is drawn on. A page counts as transparent
// when, drawn on a transparent background, part of its painting is itself
// see-through: a pixel whose alpha lies strictly between 0 and 255 with
// all four neighbours of the same alpha (an area, not an anti-aliased
// edge). Such a page keeps its transparent background; any other page is
// laid on opaque white.
bool hasSeeThroughArea(const QImage& premultipliedArgb);

} // namespace scrivo
