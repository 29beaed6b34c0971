// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// The local file of recognition language N: trainedDataFolder + "/" + N +
// ".traineddata" (the name the catalogue reads back as N, parentheses and
// spaces included). Empty when N is not a plain file name.
QString LanguageFilePath(const QString& trainedDataFolder, const QString& languageName);

// True when name can only name a file directly inside a folder: not empty,
// no "/" and no NUL, not "." or "..".
bool IsPlainFileName(const QString& name);

} // namespace scrivo
