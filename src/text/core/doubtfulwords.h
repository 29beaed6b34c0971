// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/recognisedpage.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

namespace scrivo
{

// Words the engine read with a confidence below this are doubtful. Chosen
// with bench_proofreading (BM_DoubtfulWords) on pages printed small at 72 to
// 150 dpi with grain and blur: see docs/platform.md for the figures.
inline constexpr float kDoubtfulConfidence = 60.0f;

// True when the engine's word cannot be a word as read, whatever its
// confidence: nothing but punctuation (specks read as marks), punctuation
// between two letters ("to.think"), or letters and digits mixed ("l0ng").
bool hasImplausibleShape(const QString& word);

// Doubtful: a confidence under threshold or an implausible shape. Words
// without text (the engine's empty boxes) never are.
bool isDoubtful(const RecognisedWord& word, float threshold = kDoubtfulConfidence);

// The indexes of the doubtful words, in order.
std::vector<std::size_t> doubtfulWordIndexes(const std::vector<RecognisedWord>& words,
                                             float threshold = kDoubtfulConfidence);

// The part of the picture a preview of box shows: the box with room around
// it (a line above and below, a few letters either side) so the word can be
// read in its context, kept inside the picture. Empty when the box lies
// outside the picture.
QRect previewArea(const QRect& box, const QSize& pictureSize);

// A doubtful word with only the part of its page a preview shows: what a
// long batch keeps instead of its pages. The box is in the crop's pixels.
struct DoubtfulWordCrop {
    RecognisedWord word;
    QByteArray picture; // PNG: a few kilobytes where the pixels take tens
};

// The doubtful words of a page, each with its preview area cut from the
// picture its boxes are in, in grey and no larger than a preview shows it.
std::vector<DoubtfulWordCrop> doubtfulWordCrops(const std::vector<RecognisedWord>& words,
                                                const QImage& picture,
                                                float threshold = kDoubtfulConfidence);

} // namespace scrivo
