// SPDX-License-Identifier: GPL-3.0-or-later
#include "prose.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace scrivo::bench
{

// Each word comes from a linear congruential generator: the state is multiplied and incremented in
// unsigned 32-bit arithmetic, which wraps, so the same seed always yields the same lines.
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
    // A vocabulary of zero or less becomes 1 and one above the list's size becomes its size, so
    // the modulo below never divides by zero or reads past the list.
    const quint32 used = quint32(std::clamp<int>(vocabulary, 1, int(words.size())));
    QStringList lines;
    quint32 state = seed;
    for (int line = 0; line < lineCount; ++line) {
        QStringList text;
        for (int word = 0; word < wordsPerLine; ++word) {
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat with short periods, so the word is picked
            // from bit 16 upward.
            text << words.at(int((state >> 16) % used));
        }
        lines << text.join(u' ');
    }
    return lines;
}

// Levenshtein distance kept in one row: after pass i, row[j] is the distance between the first i
// characters of a and the first j of b, e.g. "cat" against "cut" gives 1; an empty a gives b's
// length.
int characterErrors(const QString& a, const QString& b)
{
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // The old value of this cell, saved before it was overwritten, is the diagonal for the
            // next column.
            diagonal = above;
        }
    }
    return row.back();
}

QImage proseA4At300(const QStringList& lines, QImage::Format format)
{
    // A4 is 8.27 by 11.69 inches, which at 300 dpi is 2480 by 3508 pixels.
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
        // The point is the text's baseline; from 300 in steps of 76, about 43 lines fit, and later
        // ones fall below the page and are clipped.
        y += 76;
    }
    return page;
}

} // namespace scrivo::bench
