#pragma once

#include <QString>
#include <QStringList>

namespace scrivo {

// Interface translation. Every fixed interface text is passed in its English
// form through TranslateText at the moment it is shown. The state is filled
// once at start-up by LoadLanguageFile and never changes afterwards, so the
// lookup may be called from any thread.

// Loads the interface language. exeDir is the executable's folder (the
// language folder is exeDir + "/Languages"); chosenFile is the LanguageFile
// setting; uiLocaleName is the user's UI locale as Qt names it ("de_DE"),
// used only when chosenFile is blank.
void LoadLanguageFile(const QString& exeDir, const QString& chosenFile,
                      const QString& uiLocaleName);

// The translation of english, or english itself when there is none.
QString TranslateText(const QString& english);

// Fills a translated format string: each "%s" or "%d" is replaced, in
// order, by the next argument ("%%" stands for "%").
QString FormatText(const QString& format, const QStringList& args);

} // namespace scrivo
