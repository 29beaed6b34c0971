// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/recognisedpage.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace scrivo::test
{

// A page's text and words as libtesseract reads them (result iterator: word
// text, box, confidence), each word placed by line and column in the text.
struct ReadPage {
    QString text;
    std::vector<RecognisedWord> words;
};
// Empty when the engine cannot start. ppi: the resolution the page is
// printed at.
ReadPage readWithTesseract(const QImage& page, int ppi, const QString& tessdata,
                           const QString& language = QStringLiteral("English"));

// Prints lines in a serif face, pixelSize pixels high, on a white page of
// width pixels; noise (0-1) is the share of pixels flipped to a random grey,
// blur (>= 1) shrinks the page by that factor and enlarges it again, as a
// poor scan does.
QImage printedPage(const QStringList& lines, int width, int pixelSize, double noise = 0.0,
                   double blur = 1.0, quint32 seed = 1);

// Which read words are wrong: each read word is matched against the words
// printed (a word alignment that minimises edits); true where the word read
// is not the word printed there. Punctuation stays part of words.
std::vector<bool> wrongWords(const QStringList& printed, const std::vector<RecognisedWord>& read);

} // namespace scrivo::test
