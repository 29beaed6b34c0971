// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

namespace scrivo
{

// The user's own words, which spelling takes as correct in every language:
// a UTF-8 text file in the data folder, one word per line (LF or CR LF), an
// optional byte-order mark. Blank lines and surrounding white space are
// skipped; a line holding white space inside is not a word and is dropped.
// Zero-width no-break spaces at a word's start are not part of it.
QSet<QString> parsePersonalWords(const QByteArray& content);

// The file's words; none when it is missing or unreadable.
QSet<QString> readPersonalWords(const QString& path);

// Writes words (sorted, one per line) over the file atomically: on failure
// the earlier file stays as it was and ScrivoError tells why.
void writePersonalWords(const QString& path, const QSet<QString>& words);

// The list as it lives in the data folder.
QString personalWordsPath(const QString& dataFolder);

} // namespace scrivo
