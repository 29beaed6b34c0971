// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/startfiles.h"

#include <QFileInfo>

namespace scrivo
{

// Several files always go to the batch window; a single one goes there only when its name ends in
// ".pdf" in any case, so "scan.PDF" does and "a.png" stays in the main window. No files gives
// false.
bool StartFiles::opensBatch() const
{
    if (files.size() > 1)
        return true;
    return files.size() == 1 &&
           files.constFirst().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

StartFiles startFilesFromArguments(const QStringList& arguments)
{
    StartFiles start;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        const QFileInfo info(argument);
        // The option counts only when no file of that name exists; otherwise it is opened as a
        // path.
        if (argument == kReadScreenOption && !info.exists()) {
            start.readScreen = true;
            continue;
        }
        // "-name.png" may be a real file; "--help" is not one of ours.
        if (argument.startsWith(u'-') && !info.exists())
            start.refused << argument;
        else
            start.files << info.absoluteFilePath();
    }
    return start;
}

} // namespace scrivo
