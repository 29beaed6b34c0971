// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/qttranslation.h"

#include "common/core/translation.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace scrivo
{

std::unique_ptr<QTranslator> LoadQtTranslations()
{
    const TranslationState& state = TranslationState::global();
    // An empty path means no language file was loaded, so there is nothing to translate.
    if (state.activeFilePath().isEmpty())
        return nullptr;
    // The locale name comes from the LanguageCodes.csv line that names the active file.
    const QString localeName =
        LocaleForLanguageFile(state.languageFolder() + QStringLiteral("/LanguageCodes.csv"),
                              QFileInfo(state.activeFilePath()).fileName());
    if (localeName.isEmpty())
        return nullptr;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // "qt" gathers the catalogues of every Qt module.
    const bool loaded =
        translator->load(QLocale(localeName), QStringLiteral("qt"), QStringLiteral("_"), folder);
    // Returns null rather than an empty translator when Qt's folder holds no matching catalogue.
    if (!loaded)
        return nullptr;
    return translator;
}

} // namespace scrivo
