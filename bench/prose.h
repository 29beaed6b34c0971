// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QStringList>

namespace scrivo::bench
{

// Lines of plain English words in a fixed pseudo-random order: the same
// text on every run and machine, so that figures can be compared. seed
// picks the text; vocabulary takes the first that many of the word list
// (at most 24).
QStringList proseLines(int lineCount, int wordsPerLine, quint32 seed = 2024, int vocabulary = 24);

// An A4 page at 300 dpi (2480 x 3508, white) with the lines printed in
// black 11-pt serif, one under the other.
QImage proseA4At300(const QStringList& lines, QImage::Format format);

// The edit distance between the text read and the text printed: the
// characters the engine got wrong (inserted, dropped or changed).
int characterErrors(const QString& read, const QString& expected);

} // namespace scrivo::bench
