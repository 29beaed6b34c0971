#pragma once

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

// A copy of pdf that opens only with a user password (made by qpdf).
QString writeEncryptedPdf(const QString& source, const QString& path);

} // namespace scrivo::test
