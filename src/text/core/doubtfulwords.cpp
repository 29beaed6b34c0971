#include "text/core/doubtfulwords.h"

#include <algorithm>

namespace scrivo
{

std::vector<std::size_t> doubtfulWordIndexes(const std::vector<RecognisedWord>& words,
                                             float threshold)
{
    std::vector<std::size_t> doubtful;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!words[i].text.trimmed().isEmpty() && words[i].confidence < threshold)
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
