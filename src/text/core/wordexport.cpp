// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/wordexport.h"

#include "common/core/atomicfile.h"
#include "text/core/wordformats.h"

#include <QFileInfo>

namespace scrivo
{

// QFileInfo::suffix takes what follows the last dot of the file name, so "notes.v2.DOC" becomes
// "doc" and gives RTF, while a name without a dot gives an empty suffix and falls through to Docx.
WordFormat wordFormatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"doc" || suffix == u"rtf")
        return WordFormat::Rtf;
    if (suffix == u"odt")
        return WordFormat::Odt;
    return WordFormat::Docx;
}

bool IsWordInstalled()
{
    return true;
}

// The whole document is built as an argument before replaceFileAtomically runs, so a builder that
// throws leaves the old file as it was.
void exportWordDocument(const QString& path, const QStringList& lines)
{
    switch (wordFormatForPath(path)) {
    case WordFormat::Rtf:
        replaceFileAtomically(path, buildRtfDocument(lines));
        return;
    case WordFormat::Odt:
        replaceFileAtomically(path, buildOdtDocument(lines));
        return;
    case WordFormat::Docx:
        replaceFileAtomically(path, buildDocxDocument(lines));
        return;
    }
}

} // namespace scrivo
