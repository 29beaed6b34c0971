// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/languagefiles.h"

namespace scrivo
{

// For example, "deu" passes, while "..", "a/b" and "" fail.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

// For example, folder "/t" and name "German" give "/t/German.traineddata". A name with "/" gives
// an empty path.
QString LanguageFilePath(const QString& trainedDataFolder, const QString& languageName)
{
    if (!IsPlainFileName(languageName))
        return {};
    return trainedDataFolder + u'/' + languageName + QStringLiteral(".traineddata");
}

} // namespace scrivo
