// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/core/systeminfo.h"

#include "common/core/textfile.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

namespace scrivo
{
namespace
{

// This application's identifier, the message of the keyed hash.
constexpr char kApplicationId[] =
    "\x5c\x2e\x81\x0b\x4f\x6a\x47\xd2\x9e\x13\x7a\x60\xc4\xb8\x25\xf1";

QString osReleaseValue(const QStringList& lines, const QString& key)
{
    // The key must begin the line exactly: an indented "  NAME=x" or a prefix such as "NAME"
    // inside "PRETTY_NAME=" does not match, and the first matching line wins.
    const QString prefix = key + u'=';
    for (const QString& line : lines) {
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size()).trimmed();
        // Only one pair of matching outer quotes is stripped: NAME="Debian" gives Debian, while
        // "Debian' keeps both quotes.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // Every backslash is removed, so an escaped quote inside the value keeps only the quote.
        return value.remove(u'\\');
    }
    return {};
}

bool isRunningOn64BitSystem()
{
    const QString cpu = QSysInfo::currentCpuArchitecture();
    // "x86_64", "arm64" and "ppc64le" contain 64; "s390x" is the 64-bit name that does not.
    return cpu.contains(QStringLiteral("64")) || cpu == u"s390x";
}

} // namespace

QString describeOperatingSystem(const QString& osReleaseText, const QString& kernelRelease,
                                bool is64Bit)
{
    const QStringList lines = splitTextLines(osReleaseText);
    QString name = osReleaseValue(lines, QStringLiteral("PRETTY_NAME"));
    if (name.isEmpty())
        name = osReleaseValue(lines, QStringLiteral("NAME"));
    if (name.isEmpty())
        name = QStringLiteral("Linux");
    const QString version = osReleaseValue(lines, QStringLiteral("VERSION_ID"));
    const QString edition =
        is64Bit ? QStringLiteral("64-bit Edition") : QStringLiteral("32-bit Edition");
    // The version part carries its own ", ", so without VERSION_ID the result reads like "Linux
    // (OS Build 6.1.0, 32-bit Edition)" with no stray comma.
    const QString versionPart =
        version.isEmpty() ? QString() : QStringLiteral("Version %1, ").arg(version);
    return QStringLiteral("%1 (%2OS Build %3, %4)").arg(name, versionPart, kernelRelease, edition);
}

QString currentOperatingSystem()
{
    QString text;
    // The second file is read only when the first cannot be read; if neither gives text,
    // describeOperatingSystem falls back to its defaults.
    if (!readUtf8TextFile(QStringLiteral("/etc/os-release"), text))
        readUtf8TextFile(QStringLiteral("/usr/lib/os-release"), text);
    return describeOperatingSystem(text, QSysInfo::kernelVersion(), isRunningOn64BitSystem());
}

QString localeTag(const QString& qtLocaleName)
{
    // Example: "de_DE" gives "de-DE"; "C", "POSIX" and "" all give "xx".
    if (qtLocaleName.isEmpty() || qtLocaleName == u"C" || qtLocaleName == u"POSIX")
        return QStringLiteral("xx");
    return QString(qtLocaleName).replace(u'_', u'-');
}

QString applicationMachineGuid(const QByteArray& machineId)
{
    const QByteArray hex = machineId.trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so the round trip back to lower-case hex
    // is what rejects such text; the length checks reject anything but 32 digits.
    if (hex.size() != 32 || key.size() != 16 || key.toHex() != hex.toLower())
        return {};
    // The HMAC gives 32 bytes and only the first 16 form the identifier.
    QByteArray id =
        QMessageAuthenticationCode::hash(QByteArray(kApplicationId, sizeof kApplicationId - 1), key,
                                         QCryptographicHash::Sha256)
            .left(16);
    // These two masks set the version and variant bits of the GUID form; every other bit stays
    // from the hash.
    id[6] = char((id[6] & 0x0f) | 0x40); // version 4
    id[8] = char((id[8] & 0x3f) | 0x80); // RFC 4122 variant
    const QByteArray h = id.toHex();
    // 32 hex digits are split 8-4-4-4-12 with dashes.
    return QString::fromLatin1(h.left(8) + '-' + h.mid(8, 4) + '-' + h.mid(12, 4) + '-' +
                               h.mid(16, 4) + '-' + h.mid(20));
}

QString applicationMachineGuidFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 64 bytes are read; a machine-id file is 32 digits and a newline, which the trim
    // removes, and anything longer fails the length check.
    return applicationMachineGuid(file.read(64));
}

} // namespace scrivo
