// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// What the update check tells the maker's server about the system.

// "Debian GNU/Linux 12 (bookworm) (Version 12, OS Build 6.1.0-18-amd64,
// 64-bit Edition)": the PRETTY_NAME and VERSION_ID of an os-release text,
// the kernel release and the system's word size. Without VERSION_ID the
// "Version" part is left out; without PRETTY_NAME the NAME, else "Linux".
QString describeOperatingSystem(const QString& osReleaseText, const QString& kernelRelease,
                                bool is64Bit);
// The description of the running system (/etc/os-release, falling back to
// /usr/lib/os-release).
QString currentOperatingSystem();

// "en-US" for the Qt locale name "en_US"; "xx" for an empty or C locale.
QString localeTag(const QString& qtLocaleName);

// An identifier of this machine for this application only: an HMAC-SHA256
// keyed with the machine id (32 hex digits, as /etc/machine-id holds it) over
// the application's own identifier, shaped as a version-4 GUID. The machine id
// itself never leaves the machine, and the result cannot be matched with
// what other programs derive from it. Empty when the text is not a machine id.
QString applicationMachineGuid(const QByteArray& machineId);
// The same for the file at path; empty when it cannot be read.
QString applicationMachineGuidFromFile(const QString& path = QStringLiteral("/etc/machine-id"));

} // namespace scrivo
