// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTransform>

namespace scrivo
{

// One page of a searchable PDF: a page of a PDF the user opened, kept as it
// is, or a picture that becomes a new page; with the invisible text of its
// recognition (renderPdfTextLayer), or none when it was not recognised.
struct SearchablePdfPage {
    // A page (0-based) of an existing PDF, opened with password (empty:
    // none).
    static SearchablePdfPage ofPdf(const QString& pdf, int page, const QByteArray& password = {});
    // A picture file (a JPEG's bytes are kept) or a picture in memory, at
    // dpi (the page measures pixels * 72 / dpi points).
    static SearchablePdfPage ofPictureFile(const QString& file, int dpi);
    static SearchablePdfPage ofPicture(const QImage& picture, int dpi);

    bool fromPdf() const { return !sourcePdf.isEmpty(); }

    QString sourcePdf;
    QByteArray password;
    int sourcePage = -1;
    QString pictureFile;
    QImage picture;
    int dpi = 300;
    // renderPdfTextLayer's one-page PDF; empty: the page was not recognised.
    QByteArray textLayer;
    // A PDF page not read because it carries text of its own, which it
    // keeps (counted with the recognised pages that keep theirs).
    bool takenWithOwnText = false;
    // Where the recognised picture lies on the page when the engine read a
    // cleaned-up copy (straightened, turned, scaled) rather than the page's
    // picture: the map from the copy's pixels (recognisedPixels) to the
    // pixels of the page's picture as loaded (pagePixels). Identity: the
    // layer covers the page.
    QTransform recognisedToPage;
    QSize recognisedPixels;
    QSize pagePixels;

    // That map in fractions of each picture's width and height (y down).
    QTransform layerPlacement() const;
};

// What writeSearchablePdf did.
struct SearchablePdfOutcome {
    // False when unusableSource could not be read or rewritten; nothing was
    // written then and any earlier file at the path is as it was.
    bool saved = false;
    QString unusableSource;
    // Pages that got their invisible text.
    int pagesWithText = 0;
    // PDF pages taken with their own text, and recognised ones that already
    // carried text: they keep theirs (one text layer per page), the new one
    // is not added.
    int pagesKeptWithOwnText = 0;
    // Pages without a text layer, kept as they were.
    int pagesNotRecognised = 0;
};

// Writes the pages, in order, as one PDF at path, replaced atomically.
//
// When pages come from a PDF, the output is that PDF (the first one named,
// when several are): its objects - page contents, pictures, fonts,
// annotations, links, bookmarks, metadata, page labels - are copied as they
// are, and each recognised page gets its text layer laid over it as a form
// XObject, placed by the page's crop box and rotation. Its pages not in the
// list are left out; pages of other PDFs are copied in, without their
// bookmarks. An encrypted PDF keeps its encryption (the same passwords open
// the output). Without a PDF, the document is new, titled title.
//
// Reads and writes streaming: the PDFs' pictures go from their files to the
// output, new pages' pictures are read and compressed one at a time.
// Returns the outcome; saved is false, with the file named, when qpdf cannot
// read a source PDF or rewrite it without loss (the caller then makes the
// document from its recognised pictures instead). Throws ScrivoError when
// the file cannot be written (any earlier file stays) or a picture cannot
// be read. Any thread; nothing is shared between calls.
SearchablePdfOutcome writeSearchablePdf(const QString& path, const QList<SearchablePdfPage>& pages,
                                        const QString& title);

// The first source PDF of pages that writeSearchablePdf could not keep as it
// is, as things stand, once every page is recognised: qpdf cannot read it,
// lay text over its pages or rewrite it without loss. Empty when every one
// can be kept (or no page comes from a PDF). Reads each source through,
// writing nothing. Any thread.
QString unusablePdfSource(const QList<SearchablePdfPage>& pages);

// The status-bar note for a PDF whose own pages could not be kept.
QString unusableSourceNote(const QString& pdf);

} // namespace scrivo
