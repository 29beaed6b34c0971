// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>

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

// One page (1-based) drawn in memory exactly as renderPdfWithPoppler writes
// it, at pageDrawingDpi, with that resolution set; a null picture and the
// reason, for the user, when it cannot be drawn. Safe to call on several
// threads at once.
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

// How many threads draw pages at once: one per processor core (at least
// one), and only as many as fit into half of the available memory, each
// holding two 32-bit pictures of an A4 page at dpi (Poppler's and the one
// written). Unknown memory (a negative value) sets no cap.
int pageDrawingThreads(int cores, qint64 availableBytes, int dpi);

// Called before each page (1-based) with the document's page count;
// returning false stops before that page. With several threads it is called
// on each of them.
using PageProgress = std::function<bool(int page, int pages)>;

struct RenderSummary {
    int pages = 0;   // the document's page count (0 when it cannot be opened)
    int written = 0; // page pictures written
    QString problem; // why the run stopped early; empty when it did not
};

// Writes every page of pdf as a PNG <outputRoot>-000001.png, ... (8-bit grey
// for an opaque page without colour, 32-bit otherwise),
// one page picture in memory per thread at a time. With more than one
// thread, pages are drawn side by side (each thread takes the next page);
// the files and the summary are those of drawing one page after the other.
// A locked document is opened with password.
RenderSummary renderPdfWithPoppler(const QString& pdf, const QString& outputRoot, int dpi,
                                   const PageProgress& progress = {}, int threads = 1,
                                   const QByteArray& password = {});

} // namespace scrivo
