// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

namespace scrivo
{

// Builders of the three word-processor formats. Each writes every line as
// one paragraph in Arial 12 pt; the lines pass through documentSafeText.

// Rich Text Format: \ { } escaped, tabs as \tab, every other character
// outside printable ASCII as \uN? with N the signed 16-bit UTF-16 unit
// (a character beyond the BMP as its two surrogates). Each line ends with
// \par; no lines, no paragraphs.
QByteArray buildRtfDocument(const QStringList& lines);

// Office Open XML word-processing package (.docx).
QByteArray buildDocxDocument(const QStringList& lines);

// OpenDocument Text package (.odt), `mimetype` first and stored.
QByteArray buildOdtDocument(const QStringList& lines);

} // namespace scrivo
