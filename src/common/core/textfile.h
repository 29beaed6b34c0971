// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// Reads path as UTF-8, skipping a UTF-8 byte-order mark. False when the file
// cannot be read.
bool readUtf8TextFile(const QString& path, QString& text);

// Reads path as plain text: a byte-order mark selects UTF-8 or UTF-16,
// anything else is taken as UTF-8 (the system encoding on this platform).
bool readBomTextFile(const QString& path, QString& text);

// Splits at CR LF, LF or CR. A final line break does not add an empty line.
QStringList splitTextLines(const QString& text);

// Removes leading and trailing characters up to and including the space
// (code 32 and below), unlike QString::trimmed, which knows only whitespace.
QString trimControl(const QString& text);

} // namespace scrivo
