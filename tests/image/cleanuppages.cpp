// SPDX-License-Identifier: GPL-3.0-or-later
#include "cleanuppages.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace scrivo::test
{
namespace
{

const QStringList& words()
{
    static const QStringList list = {
        QStringLiteral("archive"), QStringLiteral("letters"), QStringLiteral("between"),
        QStringLiteral("harbour"), QStringLiteral("office"),  QStringLiteral("merchants"),
        QStringLiteral("record"),  QStringLiteral("cargo"),   QStringLiteral("weights"),
        QStringLiteral("prices"),  QStringLiteral("grain"),   QStringLiteral("timber"),
        QStringLiteral("during"),  QStringLiteral("winter"),  QStringLiteral("months"),
        QStringLiteral("ships"),   QStringLiteral("waited"),  QStringLiteral("calmer")};
    return list;
}

QString lineOfWords(int line, int count)
{
    QStringList text;
    for (int word = 0; word < count; ++word)
        text << words().at((line * 7 + word * 5) % words().size());
    return text.join(u' ');
}

QImage whitePage(QSize size)
{
    QImage page(size, QImage::Format_Grayscale8);
    page.fill(255);
    return page;
}

} // namespace

TextPage textPage(QSize size, int pixelSize, int lines)
{
    TextPage result{whitePage(size), whitePage(size)};
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int margin = pixelSize * 2;
    const int wordsPerLine = std::max(2, (size.width() - 2 * margin) / (pixelSize * 4));
    QPainter painter(&result.page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int markedLine = lines / 2;
    for (int line = 0; line < lines; ++line) {
        const int baseline = margin + pixelSize + line * pixelSize * 5 / 3;
        const QString text = lineOfWords(line, line == markedLine ? 2 : wordsPerLine);
        painter.drawText(QPoint(margin, baseline), text);
        if (line != markedLine)
            continue;
        const QPoint wordAt(margin + metrics.horizontalAdvance(text + u' '), baseline);
        painter.drawText(wordAt, kMarkedWord);
        QPainter word(&result.markedWordOnly);
        word.setFont(font);
        word.setPen(Qt::black);
        word.drawText(wordAt, kMarkedWord);
    }
    return result;
}

QImage tilted(const QImage& picture, double degrees)
{
    QTransform turn;
    turn.rotate(degrees);
    const QRect bounds = turn.mapRect(QRectF(picture.rect())).toAlignedRect();
    QImage canvas = whitePage(bounds.size());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
    return canvas;
}

QImage turned(const QImage& picture, int quarterTurns)
{
    return picture.transformed(QTransform().rotate(90.0 * quarterTurns));
}

QImage shadowed(const QImage& picture)
{
    QImage result = picture.convertToFormat(QImage::Format_Grayscale8);
    const double band = result.width() * 0.6;
    const double bandWidth = result.width() * 0.12;
    for (int y = 0; y < result.height(); ++y) {
        uchar* line = result.scanLine(y);
        const double falloff = 1.0 - 0.4 * y / result.height();
        for (int x = 0; x < result.width(); ++x) {
            const double d = (x - band) / bandWidth;
            const double light = falloff * (1.0 - 0.45 * std::exp(-d * d));
            line[x] = uchar(std::lround(line[x] * light));
        }
    }
    return result;
}

QRect inkBox(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace scrivo::test
