// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// The editor's text seen as a list of lines. A line ends at CR LF, CR, LF or
// the Unicode line separator U+2028; a break at the very end of the text
// closes the last line instead of opening an empty one, so "a\nb\n" is two
// lines and an empty text has none.
QStringList splitEditorLines(const QString& text);

// The line break that new files on this platform use.
QString platformLineBreak();

// The line-break convention an editor takes from a text that replaces its
// whole content: U+2028 when the text has one; CR when it has CR but no LF;
// LF when it has LF but no CR; CR LF when it has CR LF pairs or both kinds;
// the platform's break when it has no break at all.
QString lineBreakConvention(const QString& text);

} // namespace scrivo
