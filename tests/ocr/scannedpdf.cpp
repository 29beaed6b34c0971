// SPDX-License-Identifier: GPL-3.0-or-later
#include "scannedpdf.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>
#include <random>

namespace scrivo::test
{
namespace
{

using Handle = QPDFObjectHandle;

QFont pictureFont()
{
    // Uses the same family and pixel size as renderTextImage.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    return font;
}

// With onlyLine below 0, every line is drawn. Otherwise only onlyWord is drawn on that line,
// placed where it would start in the full line. It is measured by the advance of the text before
// it, so its ink box matches its place in textPicture.
void drawLines(QImage& image, const QStringList& lines, int onlyLine, const QString& onlyWord)
{
    QPainter painter(&image);
    painter.setFont(pictureFont());
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i) {
        // Line i sits at baseline 75 + 80·i, the layout described in the header.
        const int baseline = 75 + 80 * i;
        if (onlyLine < 0) {
            painter.drawText(30, baseline, lines.at(i));
            continue;
        }
        if (i != onlyLine)
            continue;
        const QString& line = lines.at(i);
        const qsizetype at = line.indexOf(onlyWord);
        const int x = 30 + QFontMetrics(pictureFont()).horizontalAdvance(line.left(at));
        painter.drawText(x, baseline, onlyWord);
    }
}

QImage whitePage(QSize size)
{
    // The 8-bit grey format gives one byte per pixel, which is what greySamples copies and what
    // the /DeviceGray image declares.
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(255);
    const int dotsPerMeter = int(300 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

std::string greySamples(const QImage& grey)
{
    std::string samples;
    samples.reserve(size_t(grey.width()) * size_t(grey.height()));
    for (int y = 0; y < grey.height(); ++y)
        samples.append(reinterpret_cast<const char*>(grey.constScanLine(y)), size_t(grey.width()));
    return samples;
}

std::string number(double value)
{
    // Numbers in the content stream are written with three decimals.
    return QUtil::double_to_string(value, 3);
}

Handle imageOf(QPDF& pdf, const QImage& stored)
{
    // No /Filter is set here, so the stream holds the raw rows of samples.
    Handle image = Handle::newStream(&pdf, greySamples(stored));
    Handle dict = image.getDict();
    dict.replaceKey("/Type", Handle::newName("/XObject"));
    dict.replaceKey("/Subtype", Handle::newName("/Image"));
    dict.replaceKey("/Width", Handle::newInteger(stored.width()));
    dict.replaceKey("/Height", Handle::newInteger(stored.height()));
    dict.replaceKey("/ColorSpace", Handle::newName("/DeviceGray"));
    dict.replaceKey("/BitsPerComponent", Handle::newInteger(8));
    return image;
}

Handle pageOf(QPDF& pdf, const ScannedPage& scanned)
{
    const QImage stored = scanned.picture.convertToFormat(QImage::Format_Grayscale8)
                              .transformed(QTransform().rotate(-scanned.rotate));
    // Converts pixels to points as pixels × 72 / dpi. For example, 1100 pixels at 300 dpi give 264
    // points.
    const double w = stored.width() * 72.0 / scanned.dpi;
    const double h = stored.height() * 72.0 / scanned.dpi;
    const double dx = scanned.cropOffset.x();
    const double dy = scanned.cropOffset.y();
    Handle page = Handle::newDictionary();
    page.replaceKey("/Type", Handle::newName("/Page"));
    // QPointF::isNull holds when both coordinates are zero, so an offset of (0, 0) gives a plain
    // media box with no crop box.
    if (scanned.cropOffset.isNull()) {
        page.replaceKey("/MediaBox", Handle::newArray(Handle::Rectangle(0, 0, w, h)));
    } else {
        // The media box reaches 30 points left of the origin and 40 below it, and 50 right and 60
        // above the picture. The crop box is exactly the picture.
        page.replaceKey("/MediaBox",
                        Handle::newArray(Handle::Rectangle(-30, -40, dx + w + 50, dy + h + 60)));
        page.replaceKey("/CropBox", Handle::newArray(Handle::Rectangle(dx, dy, dx + w, dy + h)));
    }
    if (scanned.rotate)
        page.replaceKey("/Rotate", Handle::newInteger(scanned.rotate));
    Handle pictures = Handle::newDictionary();
    pictures.replaceKey("/Scan", imageOf(pdf, stored));
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/XObject", pictures);
    page.replaceKey("/Resources", resources);
    // The cm operator scales the image's unit square to w × h points and moves it by the crop
    // offset before /Scan is painted. The q and Q operators keep that change local.
    page.replaceKey("/Contents", Handle::newStream(&pdf, "q " + number(w) + " 0 0 " + number(h) +
                                                             ' ' + number(dx) + ' ' + number(dy) +
                                                             " cm /Scan Do Q\n"));
    // The page is made an indirect object before addPage receives it.
    return pdf.makeIndirectObject(page);
}

void decorate(QPDF& pdf)
{
    // Builds a bookmark per page as a doubly linked chain. Each item has /Parent, /Prev and /Next,
    // and a /Fit destination at its page. The outline root gets /First, /Last and /Count.
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    Handle first = Handle::newNull();
    Handle previous = Handle::newNull();
    Handle outlines = pdf.makeIndirectObject(Handle::newDictionary());
    for (size_t i = 0; i < pages.size(); ++i) {
        Handle item = pdf.makeIndirectObject(Handle::newDictionary());
        item.replaceKey("/Title", Handle::newUnicodeString("Page " + std::to_string(i + 1)));
        item.replaceKey("/Parent", outlines);
        Handle dest = Handle::newArray();
        dest.appendItem(pages[i].getObjectHandle());
        dest.appendItem(Handle::newName("/Fit"));
        item.replaceKey("/Dest", dest);
        if (previous.isNull()) {
            first = item;
        } else {
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        }
        previous = item;
    }
    outlines.replaceKey("/First", first);
    outlines.replaceKey("/Last", previous);
    outlines.replaceKey("/Count", Handle::newInteger(int(pages.size())));
    Handle root = pdf.getRoot();
    root.replaceKey("/Outlines", outlines);
    // A single page-label range starts at index 0 with style /r, lowercase Roman, so pages read
    // "i", "ii" and so on.
    root.replaceKey("/PageLabels", Handle::parse("<< /Nums [0 << /S /r >>] >>"));
    Handle info = Handle::newDictionary();
    info.replaceKey("/Title", Handle::newUnicodeString("Archive scan"));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
}

} // namespace

QString writeScannedPdf(const QString& path, const QList<ScannedPage>& pages, bool decorated)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper document(pdf);
    for (const ScannedPage& page : pages)
        document.addPage(QPDFPageObjectHelper(pageOf(pdf, page)), false);
    if (decorated)
        decorate(pdf);
    QPDFWriter writer(pdf, QFile::encodeName(path).constData());
    // A static ID makes the same pages give the same file bytes on every run.
    writer.setStaticID(true);
    writer.write();
    return path;
}

QImage textPicture(const QStringList& lines, QSize size, bool grain)
{
    QImage image = whitePage(size);
    if (grain) {
        // The fixed seed 7 gives the same grain on every call. Values from 232 to 255 keep the
        // paper light under the black text drawn afterwards.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> noise(232, 255);
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                line[x] = uchar(noise(random));
        }
    }
    drawLines(image, lines, -1, {});
    return image;
}

QRect wordInkBox(const QStringList& lines, int line, const QString& word, QSize size)
{
    QImage image = whitePage(size);
    // The word is drawn alone on a blank page, so only its own ink is dark.
    drawLines(image, lines, line, word);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

} // namespace scrivo::test
