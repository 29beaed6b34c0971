// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/languagefilecheck.h"

#include "common/core/translation.h"
#include "ocr/core/engine.h"

#include <QFileInfo>
#include <tesseract/capi.h>

namespace scrivo
{
namespace
{

// Loads one language into a handle of its own, in the mode every file
// carries. Called only after a failed start, so its cost is paid only then.
bool loadsAlone(const QString& dataPath, const QString& language)
{
    TessBaseAPI* handle = TessBaseAPICreate();
    if (!handle)
        return true; // no verdict on the file
    const bool loaded =
        TessBaseAPIInit2(handle, dataPath.toUtf8().constData(), language.toUtf8().constData(),
                         static_cast<TessOcrEngineMode>(TOcrEngineMode::oemDefault)) == 0;
    TessBaseAPIEnd(handle);
    TessBaseAPIDelete(handle);
    return loaded;
}

} // namespace

QString unloadableLanguageReason(const QString& dataPath, const QString& language)
{
    for (const QString& name : language.split(u'+', Qt::SkipEmptyParts)) {
        const QFileInfo file(dataPath + name + QStringLiteral(".traineddata"));
        if (!file.exists())
            continue;
        if (file.size() > 0 && loadsAlone(dataPath, name))
            continue;
        return FormatText(TranslateText(QStringLiteral(
                              "The language file %s is damaged or empty, so recognition cannot "
                              "start. Installing the language %s again (or reinstalling Scrivo) "
                              "mends it.")),
                          {file.filePath(), name});
    }
    return {};
}

} // namespace scrivo
