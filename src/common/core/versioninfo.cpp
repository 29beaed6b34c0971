// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/versioninfo.h"

#include "common/core/elfsection.h"
#include "common/core/error.h"
#include "common/core/translation.h"

#include <QDir>
#include <QMap>

namespace scrivo
{
namespace
{

using RecordValues = QMap<QByteArray, QString>;

// Puts the path, with native separators, into the translated message at its "%s" and throws
// ScrivoError; it never returns.
[[noreturn]] void fail(const QString& format, const QString& path)
{
    throw ScrivoError(FormatText(format, {QDir::toNativeSeparators(path)}));
}

[[noreturn]] void failFor(ElfSectionResult result, const QString& path)
{
    switch (result) {
    case ElfSectionResult::CannotRead:
        fail(TranslateText(QStringLiteral("The file %s cannot be read.")), path);
    case ElfSectionResult::NotElf:
        fail(TranslateText(QStringLiteral("The file %s is not an executable of this platform.")),
             path);
    case ElfSectionResult::Damaged:
        fail(TranslateText(
                 QStringLiteral("The file %s is damaged: its version information cannot be read.")),
             path);
    case ElfSectionResult::NoSection:
    case ElfSectionResult::Found:
        break;
    }
    fail(TranslateText(QStringLiteral("The file %s carries no version information.")), path);
}

// The record: the magic text, then NUL-terminated key and value pairs up to
// an empty key or the end of the section (which may be padded with NULs).
bool parseRecord(const QByteArray& data, RecordValues& values)
{
    const QByteArray magic(kVersionRecordMagic);
    // The magic must be followed by its NUL. For "SCRIVO-VERSION-1\0Key\0Val\0\0\0", reading
    // starts after that NUL, takes the pair Key=Val, then stops at the empty key.
    if (!data.startsWith(QByteArray(magic + '\0')))
        return false;
    qsizetype at = magic.size() + 1;
    while (at < data.size()) {
        const qsizetype keyEnd = data.indexOf('\0', at);
        // A key with no closing NUL means the section was cut short, and the record counts as
        // damaged.
        if (keyEnd < 0)
            return false;
        // An empty key ends the record, so any NUL padding after it is never read.
        if (keyEnd == at)
            break;
        const qsizetype valueEnd = data.indexOf('\0', keyEnd + 1);
        if (valueEnd < 0)
            return false;
        const QByteArray key = data.mid(at, keyEnd - at);
        // When a key repeats, its first value is kept and later ones are ignored.
        if (!values.contains(key))
            values.insert(key, QString::fromUtf8(data.mid(keyEnd + 1, valueEnd - keyEnd - 1)));
        at = valueEnd + 1;
    }
    // Running out of data right after a complete pair is accepted, just like an empty key.
    return true;
}

RecordValues readRecord(const QString& path)
{
    QByteArray data;
    const ElfSectionResult result = readElfSection(path, QByteArray(kVersionSectionName), data);
    // Any result other than Found throws; failFor picks the message.
    if (result != ElfSectionResult::Found)
        failFor(result, path);
    RecordValues values;
    if (!parseRecord(data, values))
        failFor(ElfSectionResult::Damaged, path);
    return values;
}

// "4.3.0.0": four numbers of 0 to 65535, as the fixed version block holds.
bool parseFixedVersion(const QString& text, FileVersionNumber& number)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        // toInt accepts a sign, so "+" is refused here and "-1" by the range check.
        if (!ok || values[i] < 0 || values[i] > 0xFFFF || parts[i].startsWith(u'+'))
            return false;
    }
    // number is written only on success; on failure the caller's value is left as it was.
    number = {values[0], values[1], values[2], values[3]};
    return true;
}

} // namespace

TEXEVersionData ReadEXEVersionData(const QString& path)
{
    // readRecord throws before any field is filled; a key the record lacks gives an empty text
    // through value().
    const RecordValues values = readRecord(path);
    TEXEVersionData data;
    data.CompanyName = values.value("CompanyName");
    data.FileDescription = values.value("FileDescription");
    data.FileVersion = values.value("FileVersion");
    data.InternalName = values.value("InternalName");
    data.LegalCopyright = values.value("LegalCopyright");
    data.LegalTrademarks = values.value("LegalTrademarks");
    data.OriginalFileName = values.value("OriginalFileName");
    data.ProductName = values.value("ProductName");
    data.ProductVersion = values.value("ProductVersion");
    data.Comments = values.value("Comments");
    data.PrivateBuild = values.value("PrivateBuild");
    data.SpecialBuild = values.value("SpecialBuild");
    return data;
}

FileVersionNumber ReadFileVersion(const QString& path)
{
    FileVersionNumber number;
    // When there is no FixedFileVersion entry or it does not parse, the error names the file;
    // other read failures throw earlier inside readRecord.
    if (!parseFixedVersion(readRecord(path).value("FixedFileVersion"), number))
        fail(TranslateText(QStringLiteral("The file %s carries no valid file version number.")),
             path);
    return number;
}

} // namespace scrivo
