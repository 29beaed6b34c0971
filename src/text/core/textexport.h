// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace scrivo
{

// The bytes of a plain text file: the lines joined by lineBreak, no break
// after the last line, UTF-8 without a byte-order mark. No lines, no bytes.
QByteArray textFileContent(const QStringList& lines, const QString& lineBreak);

// Writes textFileContent to path, replacing any earlier file atomically.
// Throws ScrivoError when the file cannot be written.
void exportTextFile(const QString& path, const QStringList& lines, const QString& lineBreak);

} // namespace scrivo
