// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/doubtfulwords.h"

#include <QBuffer>
#include <algorithm>

namespace scrivo
{

namespace
{

// A crop is kept no larger than the editor's preview shows it.
constexpr QSize kCropLimit(480, 160);

// Apostrophes (ASCII and U+2019) and hyphens (ASCII and U+2010) may sit between letters, as in
// "don't" or "well-known".
bool isWordPunctuation(QChar c)
{
    return c == u'\'' || c == QChar(0x2019) || c == u'-' || c == QChar(0x2010);
}

} // namespace

bool hasImplausibleShape(const QString& word)
{
    // Trimmed so surrounding blanks neither count as punctuation nor shift the checks for the
    // first and last characters.
    const QStringView text = QStringView(word).trimmed();
    bool letter = false;
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
        // Only an inner character with letters on both sides counts: in "to.think" the dot at
        // index 2 is flagged, while the dot of "end." is last and is not.
        const bool between =
            i > 0 && i + 1 < text.size() && text[i - 1].isLetter() && text[i + 1].isLetter();
        if (between && c.isPunct() && !isWordPunctuation(c))
            return true;
    }
    // No letter and no digit (".,") or both ("l0ng") is implausible; an empty trimmed text also
    // returns true, which is why isDoubtful checks for empty text first.
    return (!letter && !digit) || (letter && digit);
}

bool isDoubtful(const RecognisedWord& word, float threshold)
{
    // A blank word is never doubtful, however low its confidence.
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
    // normalized() turns a box with negative width or height around, and the intersection clips it
    // to the picture.
    const QRect word = box.normalized() & picture;
    if (word.isEmpty())
        return QRect();
    const int height = std::max(word.height(), 8);
    // Example: a 100 x 20 box gives height 20 and across max(40, 50) = 50, so the area is 200 x 60
    // before clipping; heights under 8 are raised to 8.
    const int across = std::max(2 * height, word.width() / 2);
    return word.adjusted(-across, -height, across, height) & picture;
}

std::vector<DoubtfulWordCrop> doubtfulWordCrops(const std::vector<RecognisedWord>& words,
                                                const QImage& picture, float threshold)
{
    std::vector<DoubtfulWordCrop> crops;
    for (std::size_t index : doubtfulWordIndexes(words, threshold)) {
        const QRect area = previewArea(words[index].box, picture.size());
        // A box lying wholly outside the picture gives no crop and no entry.
        if (area.isEmpty())
            continue;
        QImage crop = picture.copy(area).convertToFormat(QImage::Format_Grayscale8);
        if (crop.width() > kCropLimit.width() || crop.height() > kCropLimit.height())
            crop = crop.scaled(kCropLimit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The ratio from area pixels to crop pixels: 1 when not scaled; a 960 x 200 area scaled to
        // fit 480 x 160 becomes 480 x 100, giving 0.5.
        const double scale = double(crop.width()) / area.width();
        RecognisedWord word = words[index];
        // The word box is moved into the area's coordinates before being scaled, so it ends up in
        // the crop's pixels.
        const QRectF box = QRectF(word.box.translated(-area.topLeft()));
        word.box = QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Quick compression: this runs once per doubtful word of every page.
        if (crop.save(&buffer, "PNG", 80))
            crops.push_back({std::move(word), std::move(png)});
    }
    return crops;
}

} // namespace scrivo
