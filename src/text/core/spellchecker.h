// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/core/spellinglanguages.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

class Hunspell;

namespace scrivo
{

// A word's place in a line of text, in UTF-16 units.
struct WordSpan {
    int start = 0;
    int length = 0;

    bool operator==(const WordSpan&) const = default;
};

// The words of one line that spelling looks at: runs of letters (with their
// combining marks), an apostrophe between two letters kept inside the word
// (don't, l'homme, rock'n'roll). Runs that hold a digit are not words here
// (B52, 3rd), nor single letters.
std::vector<WordSpan> spellingWords(const QString& line);

// Spelling over one or more Hunspell dictionaries: a word is correct when
// any of them knows it, when the personal word list has it, or when it was
// ignored for this text. Dictionaries may be in any 8-bit encoding Hunspell
// reads; words are converted to it and back, and a word the dictionary's
// encoding cannot hold is unknown to that dictionary. Safe to use from two
// threads (one checking in the background, the other asking for
// suggestions): every call takes the checker's lock.
class SpellChecker
{
public:
    // Dictionaries that cannot be opened are left out.
    explicit SpellChecker(const std::vector<DictionaryFiles>& dictionaries);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool hasDictionary() const;
    QStringList dictionaryCodes() const;

    bool isCorrect(const QString& word) const;
    // At most limit suggestions, the first dictionary's first.
    QStringList suggestions(const QString& word, int limit = 8) const;
    // The spans of the line's words that are not correct.
    std::vector<WordSpan> misspelt(const QString& line) const;

    void setPersonalWords(const QSet<QString>& words);
    void addPersonalWord(const QString& word);
    void ignore(const QString& word);
    void clearIgnored();

private:
    struct Dictionary;
    bool knownLocked(const QString& word) const;
    bool knownByDictionaries(const QString& word) const;

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<Dictionary>> m_dictionaries;
    QSet<QString> m_personal;
    QSet<QString> m_ignored;
};

} // namespace scrivo
