// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// True when a file can be created in folder. The probe creates "chk.tmp"
// exclusively and removes it at once; an existing chk.tmp therefore answers
// no, which forces the per-user data folder.
bool IsFolderWritable(const QString& folder);

// The file the install rules lay beside the executable. An application
// folder that holds it is installed even where its user may write into it
// (root, or a package unpacked into a private root), so nothing is ever
// written beside an installed program.
inline constexpr char kInstalledMarkName[] = "installed";

// True when folder holds the install mark.
bool IsInstalledFolder(const QString& folder);

// The folder where everything written at run time lives, ending in "/": the
// executable's folder when it is writable and carries no install mark
// (portable mode), otherwise dataHome/company/product/ (installed mode).
QString chooseDataFolder(const QString& exeDir, const QString& dataHome, const QString& company,
                         const QString& product);

// Copies every file and sub-folder of source into target, overwriting
// existing files. Files that cannot be copied are skipped silently; a
// source that is the target itself (or missing) copies nothing.
void copyTreeOverwriting(const QString& source, const QString& target);

// Appends "/" unless path already ends with one.
QString withTrailingSlash(const QString& path);

} // namespace scrivo
