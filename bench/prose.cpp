#include "prose.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace scrivo::bench
{

QStringList proseLines(int lineCount, int wordsPerLine, quint32 seed, int vocabulary)
{
    static const QStringList words = {
        QStringLiteral("archive"), QStringLiteral("letters"),   QStringLiteral("between"),
        QStringLiteral("the"),     QStringLiteral("harbour"),   QStringLiteral("office"),
        QStringLiteral("and"),     QStringLiteral("merchants"), QStringLiteral("record"),
        QStringLiteral("cargo"),   QStringLiteral("weights"),   QStringLiteral("prices"),
        QStringLiteral("of"),      QStringLiteral("grain"),     QStringLiteral("wool"),
        QStringLiteral("timber"),  QStringLiteral("during"),    QStringLiteral("winter"),
        QStringLiteral("months"),  QStringLiteral("when"),      QStringLiteral("ships"),
        QStringLiteral("waited"),  QStringLiteral("for"),       QStringLiteral("calmer")};
    const quint32 used = quint32(std::clamp<int>(vocabulary, 1, int(words.size())));
    QStringList lines;
    quint32 state = seed;
    for (int line = 0; line < lineCount; ++line) {
        QStringList text;
        for (int word = 0; word < wordsPerLine; ++word) {
            state = state * 1664525u + 1013904223u;
            text << words.at(int((state >> 16) % used));
        }
        lines << text.join(u' ');
    }
    return lines;
}

QImage proseA4At300(const QStringList& lines, QImage::Format format)
{
    QImage page(2480, 3508, format);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(46); // 11 pt at 300 dpi
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = 300;
    for (const QString& line : lines) {
        painter.drawText(QPoint(250, y), line);
        y += 76;
    }
    return page;
}

} // namespace scrivo::bench
