// SPDX-License-Identifier: GPL-3.0-or-later
// Spelling over the real Debian dictionaries, the one table of languages,
// dictionary lookup and the personal word list.
#include "app/unprivileged.h"
#include "common/core/error.h"
#include "text/core/personalwords.h"
#include "text/core/spellchecker.h"
#include "text/core/spellinglanguages.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace scrivo;

namespace
{

const QStringList kSystemFolders = {QStringLiteral("/usr/share/hunspell")};

// Codes with no dictionary are silently dropped, so callers compare the result's size with the
// number asked for.
std::vector<DictionaryFiles> systemDictionaries(const QStringList& codes)
{
    std::vector<DictionaryFiles> found;
    for (const QString& code : codes) {
        const auto files = findDictionary(code, kSystemFolders);
        if (files)
            found.push_back(*files);
    }
    return found;
}

class SpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipped unless both system dictionaries are found.
        if (systemDictionaries({QStringLiteral("en_US"), QStringLiteral("de_DE")}).size() != 2)
            GTEST_SKIP() << "hunspell-en-us and hunspell-de-de are not installed";
    }
};

// Turns the spans into their text so that cases can be written as plain words.
QStringList wordsOf(const QString& line)
{
    QStringList words;
    for (const WordSpan& span : spellingWords(line))
        words << line.mid(span.start, span.length);
    return words;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT in this void helper returns from the helper only; the test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(SpellingWords, SplitsLinesIntoTheWordsSpellingLooksAt)
{
    struct Case {
        QString line;
        QStringList words;
    };
    // Apostrophes, straight or curly, stay inside a word while quotes around it are stripped;
    // words with digits are dropped; single letters are skipped; a combining accent stays with its
    // letter; a hyphen splits the word.
    const QList<Case> cases = {
        {QStringLiteral("Don't stop, l'homme!"),
         {QStringLiteral("Don't"), QStringLiteral("stop"), QStringLiteral("l'homme")}},
        {QStringLiteral("it\u2019s \u2018quoted\u2019"),
         {QStringLiteral("it\u2019s"), QStringLiteral("quoted")}},
        {QStringLiteral("B52 3rd bomber"), {QStringLiteral("bomber")}},
        {QStringLiteral("Straße, Größe; Übung"),
         {QStringLiteral("Straße"), QStringLiteral("Größe"), QStringLiteral("Übung")}},
        {QStringLiteral("cafe\u0301 well-known"),
         {QStringLiteral("cafe\u0301"), QStringLiteral("well"), QStringLiteral("known")}},
        {QStringLiteral("a I x"), {}},
        {QStringLiteral("'' -- ..."), {}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordsOf(c.line), c.words) << c.line.toStdString();
}

TEST(SpellingLanguages, OneTableNamesDictionaryAndPackage)
{
    struct Case {
        const char* language;
        const char* code;
        const char* package;
    };
    // The lookup is case-sensitive: "english" finds nothing, and an unknown language gives an
    // empty code and package.
    for (const Case& c :
         {Case{"English", "en_US", "hunspell-en-us"}, Case{"German", "de_DE", "hunspell-de-de"},
          Case{"French", "fr_FR", "hunspell-fr"}, Case{"Spanish", "es_ES", "hunspell-es"},
          Case{"Japanese", "", ""}, Case{"english", "", ""}}) {
        const SpellingLanguage language = spellingLanguageFor(QLatin1String(c.language));
        EXPECT_EQ(language.dictionaryCode, QLatin1String(c.code)) << c.language;
        EXPECT_EQ(language.package, QLatin1String(c.package)) << c.language;
    }
}

TEST(SpellingLanguages, DataFolderDictionariesComeFirstThenRelatedRegions)
{
    QTemporaryDir data;
    // The first folder is inside the data path given; it is created here, because only its path is
    // returned.
    const QStringList folders = dictionaryFolders(data.path() + u'/');
    ASSERT_EQ(folders.size(), 2);
    ASSERT_TRUE(QDir().mkpath(folders[0]));
    for (const char* name : {"de_DE.aff", "de_DE.dic", "xx_AA.aff", "xx_BB.aff", "xx_BB.dic"})
        writeFile(folders[0] + u'/' + QLatin1String(name), "SET UTF-8\n");

    EXPECT_EQ(findDictionary(QStringLiteral("de_DE"), folders)->dicPath,
              folders[0] + QStringLiteral("/de_DE.dic"));
    // Only one file of xx_AA: the complete pair of another region is taken.
    EXPECT_EQ(findDictionary(QStringLiteral("xx_CC"), folders)->code, QStringLiteral("xx_BB"));
    // No region of zz exists, and an empty code finds nothing.
    EXPECT_FALSE(findDictionary(QStringLiteral("zz_ZZ"), folders));
    EXPECT_FALSE(findDictionary(QString(), folders));
}

TEST(SpellingLanguages, MissingDictionariesNameTheirPackagesOnce)
{
    QTemporaryDir empty;
    QStringList missing;
    // German appears twice but its package is named once, and Japanese adds nothing because it has
    // no dictionary code.
    const auto found = dictionariesFor(
        {QStringLiteral("German"), QStringLiteral("Japanese"), QStringLiteral("German")},
        {empty.path()}, &missing);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(missing, QStringList{QStringLiteral("hunspell-de-de")});
    SpellChecker checker(found);
    // A checker built from an empty list has no dictionary.
    EXPECT_FALSE(checker.hasDictionary());
    // Without a dictionary nothing is called wrong.
    EXPECT_TRUE(checker.misspelt(QStringLiteral("xqzt wrnog")).empty());
}

TEST_F(SpellingTest, EnglishKnowsApostropheWordsAndSuggests)
{
    SpellChecker checker(systemDictionaries({QStringLiteral("en_US")}));
    ASSERT_TRUE(checker.hasDictionary());
    // "doesnt" without its apostrophe is wrong, while the curly "don’t" is accepted like the
    // straight one.
    for (const char* word : {"colour", "recieve", "doesnt", "Straße"})
        EXPECT_FALSE(checker.isCorrect(QString::fromUtf8(word))) << word;
    for (const char* word : {"color", "receive", "don't", "don\u2019t", "Don't", "house"})
        EXPECT_TRUE(checker.isCorrect(QString::fromUtf8(word))) << word;
    const QStringList suggestions = checker.suggestions(QStringLiteral("recieve"));
    EXPECT_TRUE(suggestions.contains(QStringLiteral("receive")));
    // The second argument caps the number of suggestions.
    EXPECT_LE(checker.suggestions(QStringLiteral("thr"), 8).size(), 8);
    EXPECT_LE(checker.suggestions(QStringLiteral("thr"), 3).size(), 3);
}

TEST_F(SpellingTest, GermanKnowsSharpSAndUmlauts)
{
    SpellChecker checker(systemDictionaries({QStringLiteral("de_DE")}));
    for (const char* word : {"Straße", "Größe", "Übung", "schön", "Mädchen", "heißt"})
        EXPECT_TRUE(checker.isCorrect(QString::fromUtf8(word))) << word;
    for (const char* word : {"Strase", "Grösse", "schoen", "Fehlr"})
        EXPECT_FALSE(checker.isCorrect(QString::fromUtf8(word))) << word;
    EXPECT_TRUE(checker.suggestions(QStringLiteral("Strase")).contains(QStringLiteral("Straße")));
    const QString line = QStringLiteral("Die Straße ist shön");
    // Spans are in the line's QString units, so mid() cuts out the misspelt word.
    const auto wrong = checker.misspelt(line);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(line.mid(wrong[0].start, wrong[0].length), QStringLiteral("shön"));
}

TEST_F(SpellingTest, MultilingualTakesAWordAnyDictionaryKnows)
{
    SpellChecker both(systemDictionaries({QStringLiteral("en_US"), QStringLiteral("de_DE")}));
    // Codes come back in the order the dictionaries were given.
    EXPECT_EQ(both.dictionaryCodes(),
              (QStringList{QStringLiteral("en_US"), QStringLiteral("de_DE")}));
    const QString line = QStringLiteral("The Straße is schön, xqzt");
    const auto wrong = both.misspelt(line);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(line.mid(wrong[0].start, wrong[0].length), QStringLiteral("xqzt"));
    SpellChecker english(systemDictionaries({QStringLiteral("en_US")}));
    // With English alone, "Straße", "schön" and "xqzt" are all wrong: 3 spans.
    EXPECT_EQ(english.misspelt(line).size(), 3u);
}

TEST_F(SpellingTest, PersonalAndIgnoredWordsCount)
{
    SpellChecker checker(systemDictionaries({QStringLiteral("en_US")}));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("Scrivo")));
    // Personal words are accepted once set.
    checker.setPersonalWords({QStringLiteral("Scrivo")});
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Scrivo")));
    checker.ignore(QStringLiteral("tset"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("tset")));
    // clearIgnored takes back the ignored word, so "tset" is wrong again.
    checker.clearIgnored();
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("tset")));
}

// Dictionaries in an 8-bit encoding: words are converted both ways, and a
// word the encoding cannot hold is simply unknown to it.
TEST(SpellChecker, ReadsLatin1Dictionaries)
{
    QTemporaryDir dir;
    // The affix file declares ISO8859-1, so the checker converts words to and from Latin-1; TRY
    // lists the letters hunspell tries when it builds suggestions.
    writeFile(dir.filePath(QStringLiteral("xx_XX.aff")), "SET ISO8859-1\nTRY esartnil\n");
    QStringEncoder latin1(QStringEncoder::Latin1);
    // The dictionary's first line is the word count, 3.
    writeFile(dir.filePath(QStringLiteral("xx_XX.dic")),
              latin1.encode(QStringLiteral("3\nStraße\ncafé\nnaïve\n")));
    SpellChecker checker(
        {DictionaryFiles{QStringLiteral("xx_XX"), dir.filePath(QStringLiteral("xx_XX.aff")),
                         dir.filePath(QStringLiteral("xx_XX.dic"))}});
    ASSERT_TRUE(checker.hasDictionary());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Straße")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("café")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("Strasse")));
    // "Łódź" cannot be written in Latin-1, so it is unknown and gets no suggestions.
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("Łódź")));
    EXPECT_TRUE(checker.suggestions(QStringLiteral("Strase")).contains(QStringLiteral("Straße")));
    EXPECT_TRUE(checker.suggestions(QStringLiteral("Łódź")).isEmpty());
}

TEST(PersonalWords, ParsesOneWordPerLine)
{
    struct Case {
        QByteArray content;
        QSet<QString> words;
    };
    // A leading encoding mark and CRLF endings are stripped, surrounding whitespace is trimmed,
    // blank lines are skipped, and lines with an inner space or a NUL are dropped. The NUL case
    // passes its length, 13, because the plain char pointer constructor would stop at the NUL.
    const QList<Case> cases = {
        {"\xEF\xBB\xBFScrivo\r\nTesseract\n",
         {QStringLiteral("Scrivo"), QStringLiteral("Tesseract")}},
        {"  Straße  \n\n\t\nGrüße", {QStringLiteral("Straße"), QStringLiteral("Grüße")}},
        {"two words\nok\n", {QStringLiteral("ok")}},
        {QByteArray("nul\0byte\nfine", 13), {QStringLiteral("fine")}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePersonalWords(c.content), c.words) << c.content.toStdString();
}

TEST(PersonalWords, SurviveARestart)
{
    QTemporaryDir data;
    const QString path = personalWordsPath(data.path() + u'/');
    // A file that does not exist yet reads as an empty list.
    EXPECT_TRUE(readPersonalWords(path).isEmpty());
    writePersonalWords(path, {QStringLiteral("Scrivo"), QStringLiteral("Größe")});
    EXPECT_EQ(readPersonalWords(path),
              (QSet<QString>{QStringLiteral("Scrivo"), QStringLiteral("Größe")}));
}

// A word that begins with a zero-width no-break space, sorted first, would
// be written as the file's first bytes and read back as the encoding's mark:
// the list would change by itself.
TEST(PersonalWords, AZeroWidthSpaceAtAWordsStartDoesNotChangeTheList)
{
    // Whatever is parsed, no word may start with U+FEFF, and writing the set then reading it back
    // must give the same set.
    const QByteArray content("\xEF\xBB\r\n  \xEF\xBB\xBFStrGr\xC3\xA1\x9F");
    const QSet<QString> words = parsePersonalWords(content);
    for (const QString& word : words)
        EXPECT_FALSE(word.startsWith(QChar(0xFEFF))) << word.toStdString();
    QTemporaryDir data;
    const QString path = personalWordsPath(data.path() + u'/');
    writePersonalWords(path, words);
    EXPECT_EQ(readPersonalWords(path), words);
}

TEST(PersonalWords, AFailedWriteKeepsTheOldList)
{
    // The body runs unprivileged, because directory permissions would not stop root. Its return
    // codes tell the failing step apart: 1 no temporary folder, 2 the write was not refused, 3 the
    // list changed.
    test::expectUnprivileged([] {
        QTemporaryDir data(QStringLiteral("/tmp/scrivo-words-XXXXXX"));
        if (!data.isValid())
            return 1;
        const QString path = personalWordsPath(data.path() + u'/');
        writePersonalWords(path, {QStringLiteral("alpha")});
        // With the folder read-only, the second write has to fail.
        chmod(QFile::encodeName(data.path()).constData(), 0555);
        bool refused = false;
        try {
            writePersonalWords(path, {QStringLiteral("alpha"), QStringLiteral("beta")});
        } catch (const ScrivoError&) {
            refused = true;
        }
        // Write permission is restored before any later return, so the temporary folder can be
        // removed afterwards.
        chmod(QFile::encodeName(data.path()).constData(), 0755);
        if (!refused)
            return 2;
        // After the refused write the file must still hold only the first list.
        if (readPersonalWords(path) != QSet<QString>{QStringLiteral("alpha")})
            return 3;
        return 0;
    });
}
