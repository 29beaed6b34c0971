// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/spellchecker.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell.hxx>
#include <optional>

namespace scrivo
{
namespace
{

// Marks and surrogate halves count as letters, so combining accents stay inside the word and both
// halves of a character outside the Basic Multilingual Plane stay in the run without the pair
// being decoded.
bool isWordLetter(QChar c)
{
    return c.isLetter() || c.isMark() || c.isSurrogate();
}

// Accepts the ASCII apostrophe and U+2019, the typographic right single quotation mark.
bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

// Hunspell names its encodings as the .aff file's SET line does ("ISO8859-1",
// "microsoft-cp1251"); the converters know the standard names.
QByteArray converterName(const std::string& hunspellName)
{
    // Upper-casing first lets the prefix tests, and the "UTF-8" comparison in the constructor,
    // ignore case: "ISO8859-1" becomes "ISO-8859-1", and "microsoft-cp1251" becomes
    // "MICROSOFT-CP1251" and then "windows-1251".
    QByteArray name = QByteArray::fromStdString(hunspellName).trimmed().toUpper();
    if (name.startsWith("ISO8859"))
        name.insert(3, '-');
    if (name.startsWith("MICROSOFT-CP"))
        name = "windows-" + name.mid(12);
    // An empty encoding name falls back to ISO-8859-1.
    if (name.isEmpty())
        name = "ISO-8859-1";
    return name;
}

} // namespace

// Scans once from left to right. A run may start on a digit as well as a letter, so a digit
// anywhere in it (B52, 3rd) discards the whole run instead of leaving a letter tail behind.
std::vector<WordSpan> spellingWords(const QString& line)
{
    std::vector<WordSpan> words;
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size) {
        if (!isWordLetter(line[i]) && !line[i].isDigit()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool digit = false;
        while (i < size) {
            const QChar c = line[i];
            // Letters and digits both extend the run; digit turns true for any number character
            // that is not a word letter.
            if (c.isDigit() || c.isLetterOrNumber()) {
                digit = digit || !isWordLetter(c);
                ++i;
            } else if (isWordLetter(c)) {
                ++i;
            } else if (isApostrophe(c) && i > start && i + 1 < size && isWordLetter(line[i + 1])) {
                ++i;
            } else {
                break;
            }
        }
        // Only runs of two or more UTF-16 units with no digit are kept, so "a" is dropped. Length
        // is counted in units, so one letter outside the Basic Multilingual Plane counts as two.
        if (!digit && i - start > 1)
            words.push_back({int(start), int(i - start)});
    }
    return words;
}

// One loaded Hunspell dictionary with converters between QString and the dictionary's byte
// encoding; when utf8 is set, the converters are bypassed.
struct SpellChecker::Dictionary {
    QString code;
    std::unique_ptr<Hunspell> hunspell;
    QStringEncoder toDictionary;
    QStringDecoder fromDictionary;
    bool utf8 = false;

    // Returns no value when the word holds a character the encoding cannot hold, and knows and
    // suggestions then treat the word as unknown. The encoder is reset so the error does not carry
    // over to the next word.
    std::optional<std::string> encode(const QString& word)
    {
        if (utf8)
            return word.toStdString();
        QByteArray bytes = toDictionary.encode(word);
        if (toDictionary.hasError()) {
            toDictionary.resetState();
            return std::nullopt;
        }
        return bytes.toStdString();
    }

    QString decode(const std::string& word)
    {
        if (utf8)
            return QString::fromStdString(word);
        QString text = fromDictionary.decode(QByteArrayView(word.data(), qsizetype(word.size())));
        // Resetting after every word keeps a partial byte sequence left by one suggestion from
        // spoiling the next.
        fromDictionary.resetState();
        return text;
    }

    bool knows(const QString& word)
    {
        const auto encoded = encode(word);
        return encoded && hunspell->spell(*encoded);
    }
};

// The encoding is read from Hunspell after loading, then mapped with converterName. The input
// order is kept, which puts the first dictionary's suggestions first.
SpellChecker::SpellChecker(const std::vector<DictionaryFiles>& dictionaries)
{
    for (const DictionaryFiles& files : dictionaries) {
        auto dictionary = std::make_unique<Dictionary>();
        dictionary->code = files.code;
        dictionary->hunspell = std::make_unique<Hunspell>(files.affPath.toLocal8Bit().constData(),
                                                          files.dicPath.toLocal8Bit().constData());
        const QByteArray encoding = converterName(dictionary->hunspell->get_dict_encoding());
        // The comparison works because converterName has already upper-cased the name; UTF-8
        // dictionaries use toStdString and fromStdString directly.
        dictionary->utf8 = encoding == "UTF-8";
        dictionary->toDictionary = QStringEncoder(encoding.constData());
        dictionary->fromDictionary = QStringDecoder(encoding.constData());
        // A dictionary in an encoding no converter knows would be read
        // wrongly: it is left out.
        const bool readable = dictionary->utf8 || (dictionary->toDictionary.isValid() &&
                                                   dictionary->fromDictionary.isValid());
        if (readable)
            m_dictionaries.push_back(std::move(dictionary));
    }
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::hasDictionary() const
{
    const std::lock_guard guard(m_lock);
    return !m_dictionaries.empty();
}

QStringList SpellChecker::dictionaryCodes() const
{
    const std::lock_guard guard(m_lock);
    QStringList codes;
    for (const auto& dictionary : m_dictionaries)
        codes << dictionary->code;
    return codes;
}

// Its callers already hold the lock; this method takes none itself.
bool SpellChecker::knownByDictionaries(const QString& word) const
{
    for (const auto& dictionary : m_dictionaries) {
        if (dictionary->knows(word))
            return true;
    }
    // Dictionaries spell the apostrophe as U+0027; text set in print has
    // the typographic one.
    if (word.contains(QChar(0x2019))) {
        QString plain = word;
        plain.replace(QChar(0x2019), u'\'');
        // The replaced word has no U+2019 left, so this recursion goes at most one level deep.
        return knownByDictionaries(plain);
    }
    return false;
}

bool SpellChecker::knownLocked(const QString& word) const
{
    // Personal and ignored words match exactly, with no case folding and no apostrophe
    // replacement, unlike dictionary lookups.
    return m_personal.contains(word) || m_ignored.contains(word) || knownByDictionaries(word);
}

bool SpellChecker::isCorrect(const QString& word) const
{
    const std::lock_guard guard(m_lock);
    // With no dictionary every word counts as correct, which agrees with misspelt marking nothing.
    return m_dictionaries.empty() || knownLocked(word);
}

std::vector<WordSpan> SpellChecker::misspelt(const QString& line) const
{
    const std::lock_guard guard(m_lock);
    std::vector<WordSpan> wrong;
    if (m_dictionaries.empty())
        return wrong;
    // The spans come from spellingWords, so digits and single letters are never reported.
    for (const WordSpan& span : spellingWords(line)) {
        if (!knownLocked(line.mid(span.start, span.length)))
            wrong.push_back(span);
    }
    return wrong;
}

QStringList SpellChecker::suggestions(const QString& word, int limit) const
{
    const std::lock_guard guard(m_lock);
    QStringList found;
    for (const auto& dictionary : m_dictionaries) {
        const auto encoded = dictionary->encode(word);
        if (!encoded)
            continue;
        for (const std::string& suggestion : dictionary->hunspell->suggest(*encoded)) {
            const QString text = dictionary->decode(suggestion);
            // The limit is checked before each addition, so at most limit entries come back; empty
            // decodes and duplicates across dictionaries are skipped and do not count.
            if (found.size() >= limit)
                return found;
            if (!text.isEmpty() && !found.contains(text))
                found << text;
        }
    }
    return found;
}

void SpellChecker::setPersonalWords(const QSet<QString>& words)
{
    const std::lock_guard guard(m_lock);
    // Replaces the whole personal list; the ignored words are kept.
    m_personal = words;
}

void SpellChecker::addPersonalWord(const QString& word)
{
    const std::lock_guard guard(m_lock);
    m_personal.insert(word);
}

void SpellChecker::ignore(const QString& word)
{
    const std::lock_guard guard(m_lock);
    m_ignored.insert(word);
}

void SpellChecker::clearIgnored()
{
    const std::lock_guard guard(m_lock);
    m_ignored.clear();
}

} // namespace scrivo
