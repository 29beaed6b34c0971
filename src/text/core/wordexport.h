// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// The document formats of the project's own word-processor writer.
enum class WordFormat { Docx, Rtf, Odt };

// The format written for a file name: RTF for ".doc" and ".rtf" (word
// processors open RTF under either name), OpenDocument Text for ".odt",
// Office Open XML for ".docx" and for every other or missing extension.
// The extension is compared without regard to case.
WordFormat wordFormatForPath(const QString& path);

// True when a word-processor document writer is available. The writer is
// part of the application, so this is always true.
bool IsWordInstalled();

// Writes the lines, each as one paragraph in Arial 12 pt, in the format
// wordFormatForPath picks, replacing any earlier file atomically. Throws
// ScrivoError when the file cannot be written.
void exportWordDocument(const QString& path, const QStringList& lines);

} // namespace scrivo
