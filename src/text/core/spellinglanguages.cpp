// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/spellinglanguages.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace scrivo
{
namespace
{

// One catalogue row: the language name, its Hunspell dictionary code and its Debian package.
// spellingLanguageFor compares the name exactly, so case must match.
struct LanguageRow {
    const char* name;
    const char* code;
    const char* package;
};

// The catalogue's language names (the trained-data files' English names) and
// the dictionaries Debian ships for them.
constexpr std::array kLanguages{
    LanguageRow{"Arabic", "ar", "hunspell-ar"},
    LanguageRow{"Bengali", "bn_BD", "hunspell-bn"},
    LanguageRow{"Bulgarian", "bg_BG", "hunspell-bg"},
    LanguageRow{"Croatian", "hr_HR", "hunspell-hr"},
    LanguageRow{"Czech", "cs_CZ", "hunspell-cs"},
    LanguageRow{"Danish", "da_DK", "hunspell-da"},
    LanguageRow{"Dutch", "nl", "hunspell-nl"},
    LanguageRow{"English", "en_US", "hunspell-en-us"},
    LanguageRow{"Faroese", "fo_FO", "myspell-fo"},
    LanguageRow{"French", "fr_FR", "hunspell-fr"},
    LanguageRow{"German", "de_DE", "hunspell-de-de"},
    LanguageRow{"Greek", "el_GR", "hunspell-el"},
    LanguageRow{"Hebrew", "he_IL", "hunspell-he"},
    LanguageRow{"Hindi", "hi_IN", "hunspell-hi"},
    LanguageRow{"Hungarian", "hu_HU", "hunspell-hu"},
    LanguageRow{"Italian", "it_IT", "hunspell-it"},
    LanguageRow{"Korean", "ko_KR", "hunspell-ko"},
    LanguageRow{"Lao", "lo_LA", "hunspell-lo"},
    LanguageRow{"Latvian", "lv_LV", "hunspell-lv"},
    LanguageRow{"Norwegian", "nb_NO", "hunspell-no"},
    LanguageRow{"Polish", "pl_PL", "hunspell-pl"},
    LanguageRow{"Portuguese", "pt_PT", "hunspell-pt-pt"},
    LanguageRow{"Romanian", "ro_RO", "hunspell-ro"},
    LanguageRow{"Russian", "ru_RU", "hunspell-ru"},
    LanguageRow{"Serbian", "sr_RS", "hunspell-sr"},
    LanguageRow{"Slovak", "sk_SK", "hunspell-sk"},
    LanguageRow{"Slovenian", "sl_SI", "hunspell-sl"},
    LanguageRow{"Spanish", "es_ES", "hunspell-es"},
    LanguageRow{"Swedish", "sv_SE", "hunspell-sv"},
    LanguageRow{"Telugu", "te_IN", "hunspell-te"},
    LanguageRow{"Thai", "th_TH", "hunspell-th"},
    LanguageRow{"Turkish", "tr_TR", "hunspell-tr"},
    LanguageRow{"Ukrainian", "uk_UA", "hunspell-uk"},
    LanguageRow{"Vietnamese", "vi_VN", "hunspell-vi"},
};

// A code counts as present only when both the .aff and the .dic exist as regular files in the
// folder; either one alone is not enough.
bool hasPair(const QString& folder, const QString& code)
{
    return QFileInfo(folder + u'/' + code + u".aff").isFile() &&
           QFileInfo(folder + u'/' + code + u".dic").isFile();
}

// Builds the paths without checking them; callers test with hasPair first.
DictionaryFiles pairIn(const QString& folder, const QString& code)
{
    return {code, folder + u'/' + code + u".aff", folder + u'/' + code + u".dic"};
}

// Another region of the same language, or the language alone: "de_AT" or
// "de" for "de_DE". Sorted so that the choice is the same on every machine.
std::optional<DictionaryFiles> relatedPair(const QString& folder, const QString& code)
{
    // The part before the first underscore, "de" for "de_DE"; a code with no underscore is taken
    // whole.
    const QString language = code.section(u'_', 0, 0);
    // The bare language pair is preferred over any other region.
    if (hasPair(folder, language))
        return pairIn(folder, language);
    const QStringList affixes =
        QDir(folder).entryList({language + u"_*.aff"}, QDir::Files, QDir::Name);
    for (const QString& aff : affixes) {
        // chopped(4) strips ".aff", leaving the code.
        const QString related = aff.chopped(4);
        if (hasPair(folder, related))
            return pairIn(folder, related);
    }
    return std::nullopt;
}

const SpellingLanguage kAmerican{QStringLiteral("en_US"), QStringLiteral("hunspell-en-us")};
const SpellingLanguage kBritish{QStringLiteral("en_GB"), QStringLiteral("hunspell-en-gb")};

// The dictionaries a recognition language is checked with.
std::vector<SpellingLanguage> spellingLanguagesFor(const QString& name,
                                                   const EnglishSpelling& english)
{
    // English is the only name that can yield two dictionaries; every other name yields at most
    // one.
    if (name == u"English")
        return englishDictionaries(english);
    const SpellingLanguage language = spellingLanguageFor(name);
    // A language without a row yields nothing, so dictionariesFor reports no package for it.
    if (language.dictionaryCode.isEmpty())
        return {};
    return {language};
}

bool installedExactly(const QString& code, const QStringList& folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&code](const QString& folder) { return hasPair(folder, code); });
}

// missingPackages may be null when no report is wanted; each package is listed once, in the order
// it is first met.
void tellMissing(const QString& package, QStringList* missingPackages)
{
    if (missingPackages && !missingPackages->contains(package))
        missingPackages->append(package);
}

} // namespace

EnglishSpelling englishSpellingForLocale(const QString& localeName)
{
    // Regions whose English is treated as American; any other non-empty region makes British lead.
    static const QStringList american{
        QStringLiteral("US"), QStringLiteral("PH"), QStringLiteral("PR"), QStringLiteral("UM"),
        QStringLiteral("VI"), QStringLiteral("AS"), QStringLiteral("GU"), QStringLiteral("MP")};
    const QString language = localeName.section(u'_', 0, 0);
    // Strips a codeset and a modifier: "en_GB.UTF-8@euro" gives region "GB".
    const QString region = localeName.section(u'_', 1, 1).section(u'.', 0, 0).section(u'@', 0, 0);
    EnglishSpelling english;
    // Plain "en", or any other language such as "de_DE" or "C", keeps the American lead;
    // bothVariants keeps its default of true.
    if (language == u"en" && !region.isEmpty() && !american.contains(region))
        english.lead = EnglishVariant::British;
    return english;
}

std::vector<SpellingLanguage> englishDictionaries(const EnglishSpelling& english)
{
    const bool british = english.lead == EnglishVariant::British;
    // The leading variant is listed first, which puts its suggestions first in SpellChecker.
    std::vector<SpellingLanguage> dictionaries{british ? kBritish : kAmerican};
    if (english.bothVariants)
        dictionaries.push_back(british ? kAmerican : kBritish);
    return dictionaries;
}

SpellingLanguage spellingLanguageFor(const QString& languageName)
{
    for (const LanguageRow& row : kLanguages) {
        if (languageName == QLatin1String(row.name))
            return {QLatin1String(row.code), QLatin1String(row.package)};
    }
    return {};
}

QStringList dictionaryFolders(const QString& dataFolder)
{
    // The data folder is searched before the system folder; dataFolder is joined as it is, so it
    // needs its trailing "/".
    return {dataFolder + QStringLiteral("dictionaries"), QStringLiteral("/usr/share/hunspell")};
}

std::optional<DictionaryFiles> findDictionary(const QString& code, const QStringList& folders)
{
    // An empty code, which spellingLanguageFor gives for an unknown language, finds nothing.
    if (code.isEmpty())
        return std::nullopt;
    // The exact code is tried in every folder before any related region, so an exact system
    // dictionary beats a related one in the data folder.
    for (const QString& folder : folders) {
        if (hasPair(folder, code))
            return pairIn(folder, code);
    }
    // Only then is a related pair tried, folder by folder: for de_DE, with de_AT in the first
    // folder and de in the second, de_AT wins.
    for (const QString& folder : folders) {
        if (auto related = relatedPair(folder, code))
            return related;
    }
    return std::nullopt;
}

std::vector<DictionaryFiles> dictionariesFor(const QStringList& languageNames,
                                             const QStringList& folders,
                                             QStringList* missingPackages,
                                             const EnglishSpelling& english)
{
    std::vector<DictionaryFiles> found;
    for (const QString& name : languageNames) {
        // A variant chosen alone is not silently another one; of both, either
        // stands in for the other.
        const bool chosenVariant = name == u"English" && !english.bothVariants;
        for (const SpellingLanguage& language : spellingLanguagesFor(name, english)) {
            const auto files = findDictionary(language.dictionaryCode, folders);
            if (!files || (chosenVariant && !installedExactly(language.dictionaryCode, folders)))
                tellMissing(language.package, missingPackages);
            // When two languages fall back to the same pair, it is added once; comparison is on
            // the code and both paths, and the order is that of first appearance.
            if (files && std::find(found.begin(), found.end(), *files) == found.end())
                found.push_back(*files);
        }
    }
    return found;
}

} // namespace scrivo
