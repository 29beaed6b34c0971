// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/savename.h"

#include <QFileInfo>

namespace scrivo
{
namespace
{

// Every extension a save command of this product writes under.
const QStringList& productExtensions()
{
    // A function-local static, built once on first call and reused.
    static const QStringList extensions{QStringLiteral("txt"),  QStringLiteral("pdf"),
                                        QStringLiteral("doc"),  QStringLiteral("docx"),
                                        QStringLiteral("odt"),  QStringLiteral("rtf"),
                                        QStringLiteral("hocr"), QStringLiteral("xml")};
    return extensions;
}

} // namespace

QString fileNameForFormat(const QString& chosen, const QStringList& writable,
                          const QString& typeExtension)
{
    // With nothing chosen or no writable extension, the name is returned as it is.
    if (chosen.isEmpty() || writable.isEmpty())
        return chosen;
    const QString extension = QFileInfo(chosen).suffix();
    // Compared case-insensitively, so "Scan.TXT" is kept when "txt" is writable.
    if (!extension.isEmpty() && writable.contains(extension, Qt::CaseInsensitive))
        return chosen;
    // Without a type extension, a suffix the product never writes, as in "notes.v2", is taken as
    // part of the name and left alone.
    if (typeExtension.isEmpty() && !extension.isEmpty() &&
        !productExtensions().contains(extension, Qt::CaseInsensitive))
        return chosen;
    // Example: "page.pdf" with writable ["txt"] and no type extension ends in a product suffix
    // that is not writable, so it becomes "page.pdf.txt".
    const QString added = typeExtension.isEmpty() ? writable.first() : typeExtension;
    // "x." reads as "x" with a dot too many.
    return (chosen.endsWith(u'.') ? chosen.chopped(1) : chosen) + u'.' + added;
}

} // namespace scrivo
