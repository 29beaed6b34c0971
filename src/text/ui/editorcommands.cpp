// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/editorcommands.h"

#include "common/core/textfile.h"
#include "common/ui/browsermessage.h"
#include "text/core/websearch.h"
#include "text/ui/commandfeedback.h"

#include <Qsci/qsciscintilla.h>

namespace scrivo
{

void Search1Click(QsciScintilla* memo)
{
    const QString selection = memo->selectedText();
    // A selection of only spaces, tabs or line breaks counts as nothing to search for, so the
    // sound plays and no search is made.
    if (trimControl(selection).isEmpty()) {
        playDefaultSound();
        return;
    }
    // A non-empty answer is an address that was not opened; it is passed to showUnopenedAddress
    // together with the editor.
    const QString unopened = SearchWeb(selection);
    if (!unopened.isEmpty())
        showUnopenedAddress(memo, unopened);
}

void Cut1Click(QsciScintilla* memo)
{
    memo->cut();
}

void Copy1Click(QsciScintilla* memo)
{
    memo->copy();
}

void Paste1Click(QsciScintilla* memo)
{
    // Pastes the clipboard at the caret, replacing any selection.
    memo->paste();
}

void Delete1Click(QsciScintilla* memo)
{
    memo->removeSelectedText();
}

void SelectAll1Click(QsciScintilla* memo)
{
    // The argument true selects the text; passing false would clear the selection instead.
    memo->selectAll(true);
}

} // namespace scrivo
