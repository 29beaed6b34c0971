// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <Qsci/qsciscintilla.h>

namespace scrivo
{

// The editor's UTF-8 bytes between two positions. QScintilla's bytes() keeps
// the terminating NUL of the copy; that is not text.
inline QByteArray editorBytes(const QsciScintilla& editor, long from, long to)
{
    QByteArray bytes = editor.bytes(int(from), int(to));
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

inline QString editorText(const QsciScintilla& editor, long from, long to)
{
    return QString::fromUtf8(editorBytes(editor, from, to));
}

// The position where the line after line starts (the end of the text after
// the last line).
inline long nextLineStart(QsciScintilla& editor, long line)
{
    if (line + 1 >= editor.lines())
        return editor.length();
    return editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1);
}

} // namespace scrivo
