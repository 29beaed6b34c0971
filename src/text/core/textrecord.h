// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// What the editor's text is to the user: the text last saved or exported,
// and the text a run delivered last. A run's text that was never saved is
// unsaved (closing asks about it), but it is not the user's edits: a new run
// may replace it without a question. Blank text is neither.
class TextRecord
{
public:
    // A run's text replaced the editor's whole text.
    void landed(const QString& text) { m_landed = text; }
    // A run's text was added after the editor's: still nothing but runs'
    // text when there was nothing else before.
    void appended(const QString& before, const QString& after)
    {
        if (!hasEdits(before))
            m_landed = after;
    }
    void saved(const QString& text) { m_saved = text; }

    bool isUnsaved(const QString& text) const
    {
        return !text.trimmed().isEmpty() && text != m_saved;
    }
    // Typed, pasted or corrected text (a note in an empty editor too) that
    // was never saved.
    bool hasEdits(const QString& text) const { return isUnsaved(text) && text != m_landed; }

private:
    QString m_saved;
    QString m_landed;
};

} // namespace scrivo
