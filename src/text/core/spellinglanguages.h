// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace scrivo
{

// A Hunspell dictionary: its code (en_US) and its two files.
struct DictionaryFiles {
    QString code;
    QString affPath;
    QString dicPath;

    bool operator==(const DictionaryFiles&) const = default;
};

// The spelling dictionary of a recognition language, by the catalogue's
// English name ("German" -> de_DE), and the Debian package that installs it
// ("hunspell-de-de"). Both empty for a language no dictionary exists for.
struct SpellingLanguage {
    QString dictionaryCode;
    QString package;
};
SpellingLanguage spellingLanguageFor(const QString& languageName);

// Which English the spelling knows. Debian ships American (en_US) and
// British (en_GB) dictionaries; by default both accept their words, and the
// leading variant's suggestions come first.
enum class EnglishVariant { American, British };
struct EnglishSpelling {
    EnglishVariant lead = EnglishVariant::American;
    // The other variant's forms are correct too ("colour" beside "color").
    bool bothVariants = true;

    bool operator==(const EnglishSpelling&) const = default;
};
// The English of a system locale: British leads where English is written
// so (en_GB, en_IE, en_AU, en_NZ, en_ZA, en_IN and the like), American
// elsewhere, and both variants are accepted.
EnglishSpelling englishSpellingForLocale(const QString& localeName);
// The dictionaries English is checked with, the leading variant first.
std::vector<SpellingLanguage> englishDictionaries(const EnglishSpelling& english);

// Where dictionaries are looked for, first match wins: the data folder's own
// "dictionaries" folder (a portable copy carries its dictionaries there),
// then the system's. dataFolder ends with "/".
QStringList dictionaryFolders(const QString& dataFolder);

// The .aff/.dic pair for code in the first folder that has both. A folder
// without the exact code may still have the language in another region
// (de_AT for de_DE) or without a region (fr); that is taken when no folder
// has the exact one.
std::optional<DictionaryFiles> findDictionary(const QString& code, const QStringList& folders);

// The dictionaries of the given recognition languages, each once, in order;
// missingPackages gets the packages of the languages that have none installed
// (nothing for languages no dictionary exists for). English is checked as
// english says; a variant chosen alone whose own dictionary is not installed
// is told as missing too (another region's stands in for it).
std::vector<DictionaryFiles> dictionariesFor(const QStringList& languageNames,
                                             const QStringList& folders,
                                             QStringList* missingPackages = nullptr,
                                             const EnglishSpelling& english = {});

} // namespace scrivo
