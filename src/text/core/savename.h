// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// The file a save command writes for the name chosen in its dialog, so that
// the name never promises another format than the file holds.
// - A name whose extension (any case) is one of writable keeps it: it picks
//   the format ("x.docx" in the Word dialog).
// - Any other name gets typeExtension added, the extension of the file type
//   chosen in the dialog: "x.txt" in a PDF dialog becomes "x.txt.pdf", "x"
//   becomes "x.pdf".
// - Under "Any File" (typeExtension empty) a name keeps an extension that
//   none of the product's formats uses ("notes.md" from the text dialog),
//   since it promises none of them; otherwise writable's first is added.
QString fileNameForFormat(const QString& chosen, const QStringList& writable,
                          const QString& typeExtension);

} // namespace scrivo
