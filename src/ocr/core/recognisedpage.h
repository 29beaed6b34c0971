// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace scrivo
{

// One word as the engine recognised it. The box is in pixels of the picture
// the user has (the page as loaded, before any clean-up the engine's copy
// went through), left/top inclusive; confidence is the engine's own, 0-100.
struct RecognisedWord {
    QString text;
    QRect box;
    float confidence = 0.0f;
    // Which line of the page's text the word is on (0-based, counted in the
    // text as the engine gave it), and its character offset in that line.
    int line = 0;
    int column = 0;

    bool operator==(const RecognisedWord&) const = default;
};

// What one page's recognition gives besides its text: every word with its
// place, and the picture it was read from (its size in pixels and its
// resolution in pixels per inch, 0 when unknown).
struct RecognisedLayout {
    std::vector<RecognisedWord> words;
    QSize pictureSize;
    int ppi = 0;
};

} // namespace scrivo
