// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// The version information an executable carries. On this platform the build
// writes it into the ELF section ".scrivo_version" (see
// cmake/ScrivoVersion.cmake): a magic text followed by NUL-terminated
// key/value pairs in UTF-8 ("FixedFileVersion" with four numbers, then the
// twelve texts below), ended by an empty key or the end of the section.
struct TEXEVersionData {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// The fixed numeric file version, 4.3.0.0 for example.
struct FileVersionNumber {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
};

inline constexpr char kVersionSectionName[] = ".scrivo_version";
inline constexpr char kVersionRecordMagic[] = "SCRIVO-VERSION-1";

// The twelve texts of path's version record; a key the record lacks stays
// empty. Raises ScrivoError, naming the file, when the file cannot be read,
// is no ELF file, is damaged or carries no record.
TEXEVersionData ReadEXEVersionData(const QString& path);

// The fixed file version of path's record; raises ScrivoError as above, and
// also when the record holds no valid fixed version.
FileVersionNumber ReadFileVersion(const QString& path);

} // namespace scrivo
