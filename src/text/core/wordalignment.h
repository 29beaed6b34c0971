// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace scrivo
{

// What the editor's text makes of a run's recognised words, so that the
// documents holding those words in their boxes can hold the corrections.
struct WordCorrections {
    // The recognised text's words in order, and for each what it becomes:
    // itself, a new spelling, several words joined by spaces (words typed
    // beside it on its line), or empty (deleted).
    QStringList recognised;
    QStringList corrected;
    // Words typed on a line where no recognised word stays: no box is near
    // enough to hold them.
    QStringList unplaced;

    bool changed() const { return corrected != recognised; }
};

// Aligns the editor's words with the recognised words by a diff over words
// (words are what lies between white space). Unchanged words keep their
// place; within a changed stretch the editor's words take the recognised
// words' places in order, recognised words left over are deleted, and
// editor words left over join the nearest word kept on the same editor
// line (the one before them, else the one after), or are unplaced.
WordCorrections alignWords(const QString& recognisedText, const QString& editedText);

// Finds the pages of a document in the recognised text, in order: each
// page's recognised words are looked for as a stretch of the recognised
// text from where the last page found ended (pages the document does not
// hold, such as pages kept with their own text, are passed over).
class CorrectionCursor
{
public:
    explicit CorrectionCursor(const WordCorrections& corrections) : m_corrections(corrections) {}

    // The words pageWords become, one entry per word (empty: deleted);
    // none when the page's words are not found in the recognised text.
    std::optional<QStringList> take(const QStringList& pageWords);

private:
    const WordCorrections& m_corrections;
    qsizetype m_next = 0;
};

} // namespace scrivo
