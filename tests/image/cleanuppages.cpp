// SPDX-License-Identifier: GPL-3.0-or-later
#include "cleanuppages.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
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
    TextPage result{whitePage(size), whitePage(size), {}};
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    // With a 20-pixel font on an 800-wide page the margin is 40 and (800 - 80) / 80 gives 9 words
    // a line; a narrow page still gets at least 2.
    const int margin = pixelSize * 2;
    const int wordsPerLine = std::max(2, (size.width() - 2 * margin) / (pixelSize * 4));
    QPainter painter(&result.page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int markedLine = lines / 2;
    QStringList pageText;
    for (int line = 0; line < lines; ++line) {
        // Integer arithmetic: with pixelSize 20 the baselines are 60, 93 and 126, since 100/3 and
        // 200/3 truncate.
        const int baseline = margin + pixelSize + line * pixelSize * 5 / 3;
        const QString text = lineOfWords(line, line == markedLine ? 2 : wordsPerLine);
        painter.drawText(QPoint(margin, baseline), text);
        pageText << (line == markedLine ? text + u' ' + kMarkedWord : text);
        if (line != markedLine)
            continue;
        // The advance of the two words plus one space puts the marked word one space after them,
        // matching the text recorded above.
        const QPoint wordAt(margin + metrics.horizontalAdvance(text + u' '), baseline);
        painter.drawText(wordAt, kMarkedWord);
        // A second painter draws the same word with the same font and origin on the word-only
        // image; it finishes when it leaves scope at the end of this iteration.
        QPainter word(&result.markedWordOnly);
        word.setFont(font);
        word.setPen(Qt::black);
        word.drawText(wordAt, kMarkedWord);
    }
    result.text = pageText.join(u'\n');
    return result;
}

QImage tilted(const QImage& picture, double degrees)
{
    QTransform turn;
    turn.rotate(degrees);
    // The rotated rectangle's bounding box, rounded outward: a 100×50 picture at 90 degrees needs
    // a 50×100 canvas.
    const QRect bounds = turn.mapRect(QRectF(picture.rect())).toAlignedRect();
    QImage canvas = whitePage(bounds.size());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the canvas centre and drawing the picture centred on it turns it about
    // its own centre; uncovered canvas stays white, and the result is 8-bit grey whatever the
    // input.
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
            // At the band centre d = 0 leaves 0.55 of the falloff, so white on the top row becomes
            // lround(255 * 0.55) = 140, and near the bottom about a third of 255; far from the
            // band only the falloff applies.
            const double light = falloff * (1.0 - 0.45 * std::exp(-d * d));
            line[x] = uchar(std::lround(line[x] * light));
        }
    }
    return result;
}

Photo onDesk(const QImage& page, int desk, bool noise)
{
    const int w = page.width() * 6 / 5;
    const int h = page.height() * 5 / 4;
    // Qt's painter draws a projective map onto 32-bit pictures only.
    Photo photo{QImage(w, h, QImage::Format_RGB32),
                {QPointF(0.10 * w, 0.08 * h), QPointF(0.93 * w, 0.13 * h),
                 QPointF(0.87 * w, 0.94 * h), QPointF(0.05 * w, 0.87 * h)}};
    photo.picture.fill(QColor(desk, desk, desk));
    const QPolygonF sheet{QPointF(0, 0), QPointF(page.width(), 0),
                          QPointF(page.width(), page.height()), QPointF(0, page.height())};
    QTransform onto;
    QTransform::quadToQuad(
        sheet, QPolygonF{photo.corners[0], photo.corners[1], photo.corners[2], photo.corners[3]},
        onto);
    QPainter painter(&photo.picture);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.setTransform(onto);
    painter.drawImage(0, 0, page);
    // Drawing must finish and release the picture before it is converted and its pixels are read
    // below.
    painter.end();
    photo.picture = photo.picture.convertToFormat(QImage::Format_Grayscale8);
    if (!noise)
        return photo;
    // A sensor's grain: the same on every run.
    quint32 state = 12345;
    for (int y = 0; y < h; ++y) {
        uchar* line = photo.picture.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // A linear congruential step that wraps modulo 2^32 in unsigned arithmetic; the fixed
            // seed and the row-by-row order give identical grain on every call.
            state = state * 1664525u + 1013904223u;
            // The top 8 bits mod 17, minus 8, give grain from -8 to +8.
            const int grain = int((state >> 24) % 17) - 8;
            line[x] = uchar(std::clamp(line[x] + grain, 0, 255));
        }
    }
    return photo;
}

QImage bentLines(const QImage& page, double amplitude)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    QImage bent(grey.size(), QImage::Format_Grayscale8);
    const double pi = std::acos(-1.0);
    for (int x = 0; x < grey.width(); ++x) {
        // Sampling at the column centre (x + 0.5) makes the shift symmetric: on a 100-wide page
        // columns 49 and 50 both move by nearly the full amplitude, while the edge columns barely
        // move.
        const double shift = amplitude * std::sin(pi * (x + 0.5) / grey.width());
        for (int y = 0; y < grey.height(); ++y) {
            // Each output row reads from shift rows above it; with shift 2.5, row 10 averages rows
            // 7 and 8 equally, and rows beyond the picture read as white.
            const double from = y - shift;
            const int y0 = int(std::floor(from));
            const double f = from - y0;
            const auto at = [&](int row) {
                return row < 0 || row >= grey.height() ? 255.0 : double(grey.constScanLine(row)[x]);
            };
            bent.scanLine(y)[x] = uchar(std::lround(at(y0) * (1 - f) + at(y0 + 1) * f));
        }
    }
    return bent;
}

QRect inkBox(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // A default QRect is null and uniting it with a null rectangle yields the other one, so the
    // first dark pixel starts the box; with none it stays null.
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
