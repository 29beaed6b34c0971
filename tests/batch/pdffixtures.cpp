// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdffixtures.h"

#include "support/test_support.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace scrivo::test
{

// At 72 dpi one device unit is one point. The text box is inset 40 points at the sides and 60 at
// top and bottom, so Letter (612x792) gives a 532x672 box at (40, 60).
QString writeTextPdf(const QString& path, const QStringList& pageTexts, QSizeF pagePoints)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    painter.setFont(font);
    for (qsizetype i = 0; i < pageTexts.size(); ++i) {
        // A new page comes only before each page after the first, so N texts make N pages.
        if (i > 0)
            writer.newPage();
        painter.drawText(QRectF(40, 60, pagePoints.width() - 80, pagePoints.height() - 120),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, pageTexts.at(i));
    }
    painter.end();
    return path;
}

// Object 1 is the catalog and object 2 the page tree. Page i is object 3+2i and its content is
// object 4+2i. With two pages, Kids reads "3 0 R 5 0 R" and the contents are objects 4 and 6.
QString writeRawPdf(const QString& path, const QList<RawPage>& pages)
{
    QList<QByteArray> objects;
    const int count = int(pages.size());
    QByteArray kids;
    for (int i = 0; i < count; ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
    for (int i = 0; i < count; ++i) {
        const RawPage& page = pages.at(i);
        // QByteArray::number of a double keeps fractions, so a width of 612.5 stays 612.5 in the
        // MediaBox.
        QByteArray dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                          QByteArray::number(page.points.width()) + ' ' +
                          QByteArray::number(page.points.height()) + "] /Resources " +
                          page.resources + " /Contents " + QByteArray::number(4 + 2 * i) + " 0 R";
        // A rotate of 0 writes no /Rotate entry.
        if (page.rotate)
            dict += " /Rotate " + QByteArray::number(page.rotate);
        objects << dict + " >>";
        // /Length counts only the content bytes, not the newlines around stream and endstream.
        objects << "<< /Length " + QByteArray::number(page.content.size()) + " >>\nstream\n" +
                       page.content + "\nendstream";
    }
    QByteArray file = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at its "N 0 obj" line as
        // the xref needs.
        offsets << file.size();
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    // Entry 0 is the free-list head with generation 65535, so the count is objects+1. One page
    // gives 4 objects and "0 5".
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref holds the byte offset where the "xref" keyword starts.
    file += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    EXPECT_TRUE(writeFileBytes(path, file)) << path.toStdString();
    return path;
}

QString writeScannedPdf(const QString& path, const QList<QImage>& pictures, int ppi, bool jpeg,
                        const QByteArray& filter)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    for (const QImage& picture : pictures) {
        // Every picture is reduced to 8-bit grey to match /DeviceGray with 8 bits per component.
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
        image.replaceDict(QPDFObjectHandle::parse(
            QStringLiteral("<< /Type /XObject /Subtype /Image /Width %1 /Height %2 "
                           "/ColorSpace /DeviceGray /BitsPerComponent 8 >>")
                .arg(grey.width())
                .arg(grey.height())
                .toStdString()));
        // A named filter replaces /DCTDecode in the stream while the bytes stay JPEG at quality
        // 92.
        if (jpeg || !filter.isEmpty()) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            grey.save(&buffer, "JPEG", 92);
            image.replaceStreamData(
                bytes.toStdString(),
                QPDFObjectHandle::newName(filter.isEmpty() ? "/DCTDecode" : filter.toStdString()),
                QPDFObjectHandle::newNull());
        } else {
            std::string pixels;
            // Only width bytes are copied per row, which leaves out the padding at the end of each
            // QImage scan line.
            for (int y = 0; y < grey.height(); ++y)
                pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)),
                              std::size_t(grey.width()));
            image.replaceStreamData(pixels, QPDFObjectHandle::newNull(),
                                    QPDFObjectHandle::newNull());
        }
        // Page size in points is pixels times 72 over ppi, so 2550 px at 300 ppi gives 612 points.
        const QByteArray w = QByteArray::number(grey.width() * 72.0 / ppi);
        const QByteArray h = QByteArray::number(grey.height() * 72.0 / ppi);
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
        resources.getKey("/XObject").replaceKey("/Im0", image);
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            QByteArray("<< /Type /Page /MediaBox [0 0 " + w + ' ' + h + "] >>").toStdString()));
        // The cm operator scales the image's unit square to the page's full width and height, and
        // q/Q keep that transform local.
        page.replaceKey(
            "/Contents",
            QPDFObjectHandle::newStream(
                &pdf, QByteArray("q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q").toStdString()));
        page.replaceKey("/Resources", resources);
        // false appends the page after those already added, so pages follow the order of the
        // pictures.
        pages.addPage(QPDFPageObjectHelper(page), false);
    }
    // The writer keeps the name until it has written.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.write();
    return path;
}

QString writeEnlargedPdf(const QString& source, const QString& path, double userUnit)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(source).constData());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
        page.getObjectHandle().replaceKey("/UserUnit", QPDFObjectHandle::newReal(userUnit, 2));
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.write();
    return path;
}

QString writeEncryptedPdf(const QString& source, const QString& path)
{
    // The arguments after --encrypt are the user password, the owner password and a 256-bit key
    // length. "--" ends the encryption options before the input and output paths. A qpdf that
    // cannot start gives a negative code, which fails the EXPECT.
    const int code = QProcess::execute(QStringLiteral("qpdf"),
                                       {QStringLiteral("--encrypt"), QStringLiteral("secret"),
                                        QStringLiteral("owner"), QStringLiteral("256"),
                                        QStringLiteral("--"), source, path});
    EXPECT_EQ(code, 0) << "qpdf failed";
    return path;
}

} // namespace scrivo::test
