// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/textexport.h"

#include "common/core/atomicfile.h"

namespace scrivo
{

QByteArray textFileContent(const QStringList& lines, const QString& lineBreak)
{
    // join puts lineBreak only between lines: "a" and "b" with "\r\n" give "a\r\nb", and an empty
    // list gives no bytes.
    return lines.join(lineBreak).toUtf8();
}

void exportTextFile(const QString& path, const QStringList& lines, const QString& lineBreak)
{
    replaceFileAtomically(path, textFileContent(lines, lineBreak));
}

} // namespace scrivo
