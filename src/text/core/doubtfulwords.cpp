// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/doubtfulwords.h"

#include <algorithm>

namespace scrivo
{

namespace
{

bool isWordPunctuation(QChar c)
{
    return c == u'\'' || c == QChar(0x2019) || c == u'-' || c == QChar(0x2010);
}

} // namespace

bool hasImplausibleShape(const QString& word)
{
    const QStringView text = QStringView(word).trimmed();
    bool letter = false;
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
        const bool between =
            i > 0 && i + 1 < text.size() && text[i - 1].isLetter() && text[i + 1].isLetter();
        if (between && c.isPunct() && !isWordPunctuation(c))
            return true;
    }
    return (!letter && !digit) || (letter && digit);
}

bool isDoubtful(const RecognisedWord& word, float threshold)
{
    if (word.text.trimmed().isEmpty())
        return false;
    return word.confidence < threshold || hasImplausibleShape(word.text);
}

std::vector<std::size_t> doubtfulWordIndexes(const std::vector<RecognisedWord>& words,
                                             float threshold)
{
    std::vector<std::size_t> doubtful;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (isDoubtful(words[i], threshold))
            doubtful.push_back(i);
    }
    return doubtful;
}

QRect previewArea(const QRect& box, const QSize& pictureSize)
{
    const QRect picture(QPoint(0, 0), pictureSize);
    const QRect word = box.normalized() & picture;
    if (word.isEmpty())
        return QRect();
    const int height = std::max(word.height(), 8);
    const int across = std::max(2 * height, word.width() / 2);
    return word.adjusted(-across, -height, across, height) & picture;
}

} // namespace scrivo
