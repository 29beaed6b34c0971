// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace scrivo::test
{

// A real PDF with one page per text, each line in a large clear font, on
// pages of the given size in points (US Letter by default).
QString writeTextPdf(const QString& path, const QStringList& pageTexts,
                     QSizeF pagePoints = QSizeF(612, 792));

// A small hand-made PDF: pages of the given size in points (fractions kept),
// each drawing `content` (a PDF content stream). resources is the page's
// /Resources dictionary; rotate its /Rotate entry (0 for none).
struct RawPage {
    QSizeF points;
    QByteArray content;
    QByteArray resources = "<< >>";
    int rotate = 0;
};
QString writeRawPdf(const QString& path, const QList<RawPage>& pages);

// A scanned PDF: one page per picture, each picture covering its page at
// ppi. Pictures are stored as JPEG (jpeg) or as Flate-compressed pixels
// (8-bit grey); filter, when given, names the stream's filter instead
// (stored as JPEG bytes), for filters the reader does not decode.
QString writeScannedPdf(const QString& path, const QList<QImage>& pictures, int ppi,
                        bool jpeg = true, const QByteArray& filter = {});

// A copy of pdf whose pages measure userUnit times their size (each page's
// /UserUnit; 1/72 inch by default).
QString writeEnlargedPdf(const QString& source, const QString& path, double userUnit);

// A copy of pdf that opens only with a user password (made by qpdf).
QString writeEncryptedPdf(const QString& source, const QString& path);

} // namespace scrivo::test
