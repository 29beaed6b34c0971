#pragma once

#include <QStringList>

namespace scrivo::bench
{

// Lines of plain English words in a fixed pseudo-random order: the same
// text on every run and machine, so that figures can be compared. seed
// picks the text; vocabulary takes the first that many of the word list
// (at most 24).
QStringList proseLines(int lineCount, int wordsPerLine, quint32 seed = 2024, int vocabulary = 24);

} // namespace scrivo::bench
