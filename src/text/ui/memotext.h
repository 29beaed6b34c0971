// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QsciScintilla;

namespace scrivo
{

// Records the line-break convention (lineBreakConvention) of a text that
// replaces the editor's whole content. The main window calls this wherever
// it puts a new text into the editor; typing and pasting leave it alone.
void rememberLineBreak(QsciScintilla* memo, const QString& newText);

// The convention last recorded for the editor, or the platform's line
// break when no text has replaced its content yet.
QString memoLineBreak(const QsciScintilla* memo);

// The editor's lines in order (splitEditorLines of its text).
QStringList memoLines(const QsciScintilla* memo);

// Turns every edit made since the editor held `before` into one step that a
// single Ctrl+Z takes back: the edits are undone until the text is `before`
// again, then the text they led to is put back as one edit. When the history
// on the way was emptied, `before` starts a new history under that edit.
void foldEditsSince(QsciScintilla* memo, const QString& before);

} // namespace scrivo
