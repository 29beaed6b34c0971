#include "pdffixtures.h"

#include "support/test_support.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <gtest/gtest.h>

namespace scrivo::test
{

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
        if (i > 0)
            writer.newPage();
        painter.drawText(QRectF(40, 60, pagePoints.width() - 80, pagePoints.height() - 120),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, pageTexts.at(i));
    }
    painter.end();
    return path;
}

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
        QByteArray dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                          QByteArray::number(page.points.width()) + ' ' +
                          QByteArray::number(page.points.height()) + "] /Resources " +
                          page.resources + " /Contents " + QByteArray::number(4 + 2 * i) + " 0 R";
        if (page.rotate)
            dict += " /Rotate " + QByteArray::number(page.rotate);
        objects << dict + " >>";
        objects << "<< /Length " + QByteArray::number(page.content.size()) + " >>\nstream\n" +
                       page.content + "\nendstream";
    }
    QByteArray file = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << file.size();
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    EXPECT_TRUE(writeFileBytes(path, file)) << path.toStdString();
    return path;
}

QString writeEncryptedPdf(const QString& source, const QString& path)
{
    const int code = QProcess::execute(QStringLiteral("qpdf"),
                                       {QStringLiteral("--encrypt"), QStringLiteral("secret"),
                                        QStringLiteral("owner"), QStringLiteral("256"),
                                        QStringLiteral("--"), source, path});
    EXPECT_EQ(code, 0) << "qpdf failed";
    return path;
}

} // namespace scrivo::test
