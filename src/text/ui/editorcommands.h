// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QsciScintilla;

namespace scrivo
{

// The commands of the editor's context menu `PopupMenu1` (`Search1`, `Cut1`,
// `Copy1`, `Paste1`, `Delete1`, `SelectAll1`); each acts on the editor
// passed in. Cut, Copy and Delete do nothing without a selection.

// Web search for the selection; a selection that is empty or blank (only
// characters of code 32 and below) plays the default sound and opens nothing.
void Search1Click(QsciScintilla* memo);
void Cut1Click(QsciScintilla* memo);
void Copy1Click(QsciScintilla* memo);
void Paste1Click(QsciScintilla* memo);
void Delete1Click(QsciScintilla* memo);
void SelectAll1Click(QsciScintilla* memo);

} // namespace scrivo
