// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocrtestdata.h"

#include "support/test_support.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace scrivo::test
{

void renderTextImage(const QStringList& lines, const QString& path)
{
    // The height is a 40-pixel margin plus 80 pixels per line. The baseline of line i is at 20 +
    // 80·i + 55, so the first sits at 75, the same as textPicture.
    const int lineHeight = 80;
    QImage image(1100, 40 + lineHeight * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    // 300 dots per inch divided by 0.0254 metres per inch gives about 11811 dots per metre, so
    // readers of the file see 300 dpi.
    const int dotsPerMeter = int(300 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(30, 20 + lineHeight * i + 55, lines.at(i));
    painter.end();
    // The format comes from the path's suffix. The result of save is not checked.
    image.save(path);
}

QString shippedTessdata()
{
    return distDir() + QStringLiteral("/tesseract/tessdata");
}

QString systemTessdata()
{
    // A fixed path that is not checked for existence.
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

} // namespace scrivo::test
