#pragma once

#include "ocr/core/recognisedpage.h"

#include <QRect>
#include <QSize>
#include <vector>

namespace scrivo
{

// Words the engine read with a confidence below this are marked as doubtful.
// Measured with bench_doubtful_words on printed pages made hard to read (low
// resolution, noise, small print): see docs/platform.md for the figures.
inline constexpr float kDoubtfulConfidence = 80.0f;

// The indexes of the words under threshold, in order. Words without text
// (the engine's empty boxes) are never doubtful.
std::vector<std::size_t> doubtfulWordIndexes(const std::vector<RecognisedWord>& words,
                                             float threshold = kDoubtfulConfidence);

// The part of the picture a preview of box shows: the box with room around
// it (a line above and below, a few letters either side) so the word can be
// read in its context, kept inside the picture. Empty when the box lies
// outside the picture.
QRect previewArea(const QRect& box, const QSize& pictureSize);

} // namespace scrivo
