// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// Why the engine could not start with language (entry names joined with
// "+") from the trained-data folder dataPath (ending in "/"), when a language
// file is the cause: the first named file that is empty or that the engine
// cannot load on its own. The answer names the file and its remedy, in the
// interface language. Empty when every present file loads, so the cause lies
// elsewhere (a missing file, which the catalogue reports, or an engine mode
// the data does not carry).
QString unloadableLanguageReason(const QString& dataPath, const QString& language);

} // namespace scrivo
