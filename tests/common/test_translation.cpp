// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/translation.h"
#include "qtprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// An executable folder with a Languages folder beside it.
class LanguageFolder
{
public:
    // QTemporaryDir removes the whole tree when the folder object is destroyed, so each test
    // starts empty.
    LanguageFolder() { QDir(m_dir.path()).mkpath(QStringLiteral("Languages")); }

    // This is the folder passed to the loaders as the executable's folder; they look for Languages
    // inside it.
    QString exeDir() const { return m_dir.path(); }
    QString folder() const { return m_dir.path() + u"/Languages"; }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(folder() + u'/' + name);
        // An ASSERT in this void helper returns only from write, not from the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_dir;
};

class TranslationTest : public ::testing::Test
{
protected:
    // TranslationState::global() is shared by the whole process. Clearing it after each test stops
    // a loaded language from leaking into the next.
    void TearDown() override { TranslationState::global().clear(); }
};

// A BOM, all three kinds of line end and the lines the lookup must get right.
const QByteArray kGerman = "\xEF\xBB\xBF"
                           "; Scrivo German\r\n"
                           "{INFO:Translated By} first ,second\r\n"
                           "{Exit}\r\n"
                           "{Open}\xC3\x96"
                           "ffnen\n"
                           "{Open}Zweite Zeile\r"
                           "{Save} X\r\n"
                           "{close}Schlie\xC3\x9F"
                           "en\r\n"
                           " {Clear}Leeren\r\n"
                           "{Downloading %s...}Lade %s herunter...\r\n"
                           "{a}b}Klammer\r\n"
                           "{Last}Ende";

TEST_F(TranslationTest, LookupFollowsTheFirstMatchingLineVerbatim)
{
    LanguageFolder languages;
    languages.write(QStringLiteral("German.lang.txt"), kGerman);
    // An empty locale leaves only the named file to load.
    LoadLanguageFile(languages.exeDir(), QStringLiteral("German.lang.txt"), {});

    // Among the cases, "Close" misses because the file's key is "close", and "Clear" misses
    // because its line starts with a space.
    const struct {
        const char* english;
        const char* expected;
    } cases[] = {
        {"Exit", "Exit"}, // empty translation falls back
        {"Open", "\xC3\x96"
                 "ffnen"},  // first line wins, UTF-8 read
        {"Save", " X"},     // nothing trimmed
        {"Close", "Close"}, // keys are case-sensitive
        {"Clear", "Clear"}, // a line must start with "{"
        {"Downloading %s...", "Lade %s herunter..."},
        {"a}b", "Klammer"}, // a key holding "}"
        {"Last", "Ende"},   // last line without line end
        {"Missing", "Missing"},
        {"", ""},
        {"Ope", "Ope"}, // no prefix match of keys
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TranslateText(QString::fromUtf8(c.english)), QString::fromUtf8(c.expected))
            << c.english;
    }
    // The active name is the file name without ".lang.txt".
    EXPECT_EQ(TranslationState::global().activeLanguageName(), QStringLiteral("German"));
}

TEST_F(TranslationTest, NothingIsTranslatedBeforeLoadingOrWithoutLanguageFolder)
{
    EXPECT_EQ(TranslateText(QStringLiteral("Exit")), QStringLiteral("Exit"));
    QTemporaryDir noLanguages;
    // Even with a named file and a locale, a missing Languages folder leaves no active file and an
    // empty list of files.
    LoadLanguageFile(noLanguages.path(), QStringLiteral("German.lang.txt"),
                     QStringLiteral("de_DE"));
    EXPECT_TRUE(TranslationState::global().activeFilePath().isEmpty());
    EXPECT_TRUE(TranslationState::global().availableFiles().isEmpty());
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QStringLiteral("Open"));
}

struct DetectionCase {
    const char* name;
    QByteArray csv;     // empty: no LanguageCodes.csv
    const char* chosen; // the LanguageFile setting
    const char* locale;
    const char* expectedLanguage; // "" for English (no file loaded)
};

class DetectionTest : public TranslationTest, public ::testing::WithParamInterface<DetectionCase>
{
};

TEST_P(DetectionTest, ChoosesTheLanguageFile)
{
    const DetectionCase& c = GetParam();
    LanguageFolder languages;
    languages.write(QStringLiteral("German.lang.txt"), "{Open}Offnen\r\n");
    languages.write(QStringLiteral("French.lang.txt"), "{Open}Ouvrir\r\n");
    if (!c.csv.isEmpty())
        languages.write(QStringLiteral("LanguageCodes.csv"), c.csv);

    TranslationState state;
    // A local TranslationState is used, so detection runs without touching the global one.
    state.load(languages.exeDir(), QString::fromUtf8(c.chosen), QString::fromUtf8(c.locale));
    EXPECT_EQ(state.activeLanguageName(), QString::fromUtf8(c.expectedLanguage));
    EXPECT_EQ(state.activeFilePath().isEmpty(), QByteArray(c.expectedLanguage).isEmpty());
    // The files are expected in name order, not the order they were written, and LanguageCodes.csv
    // is not listed.
    EXPECT_EQ(state.availableFiles(),
              QStringList({QStringLiteral("French.lang.txt"), QStringLiteral("German.lang.txt")}));
}

// A UTF-16 little-endian CSV: the FF FE byte-order mark, then the 23 characters of the line at 2
// bytes each, without the terminating null.
const QByteArray kUtf16Csv =
    QByteArray("\xFF\xFE", 2) +
    QByteArray(reinterpret_cast<const char*>(u"de_DE,German.lang.txt\r\n"), 23 * 2);

// The cases fix the precedence. A non-blank stored choice wins, except that English.lang.txt turns
// detection off; a blank choice detects from the CSV. An exact locale line beats an earlier
// language-only line, and among exact lines the first wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectionTest,
    ::testing::Values(
        DetectionCase{"exact", "de_DE,German.lang.txt\r\n", "", "de_DE", "German"},
        DetectionCase{"trimmedAndCaseInsensitive", " de_DE\t, german.LANG.txt \r\n", "", "de_DE",
                      "German"},
        DetectionCase{"languagePart", "fr,French.lang.txt\r\nde,German.lang.txt\r\n", "", "de_AT",
                      "German"},
        DetectionCase{"exactBeatsEarlierLanguagePart",
                      "de,French.lang.txt\r\nde_DE,German.lang.txt\r\n", "", "de_DE", "German"},
        DetectionCase{"firstExactLineWins", "de_DE,French.lang.txt\r\nde_DE,German.lang.txt\n", "",
                      "de_DE", "French"},
        DetectionCase{"noMatch", "de_DE,German.lang.txt\r\n", "", "it_IT", ""},
        DetectionCase{"noComma", "de_DE German.lang.txt\r\n", "", "de_DE", ""},
        DetectionCase{"noCsv", "", "", "de_DE", ""},
        DetectionCase{"csvNamesMissingFile", "de_DE,Klingon.lang.txt\r\n", "", "de_DE", ""},
        DetectionCase{"blankChoiceDetects", "de_DE,German.lang.txt\r\n", "  ", "de_DE", "German"},
        DetectionCase{"englishStoredTurnsDetectionOff", "de_DE,German.lang.txt\r\n",
                      "English.lang.txt", "de_DE", ""},
        DetectionCase{"storedChoiceWins", "de_DE,German.lang.txt\r\n", "French.lang.txt", "de_DE",
                      "French"},
        DetectionCase{"storedFileMissing", "", "Italian.lang.txt", "de_DE", ""},
        DetectionCase{"utf16Csv", kUtf16Csv, "", "de_DE", "German"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both %s and %d take the next argument in order, and %% gives one %. A % followed by anything
// else stays. With too few arguments the placeholder is left, and inserted text is not scanned
// again.
TEST(FormatTextTest, FillsPlaceholdersInOrder)
{
    const struct {
        const char* format;
        QStringList args;
        const char* expected;
    } cases[] = {
        {"Downloading %s...", {QStringLiteral("German")}, "Downloading German..."},
        {"Reading Page %s...", {QStringLiteral("3/12")}, "Reading Page 3/12..."},
        {"%d of %d", {QStringLiteral("3"), QStringLiteral("12")}, "3 of 12"},
        {"100%% done", {}, "100% done"},
        {"50% off", {}, "50% off"},
        {"%s and %s", {QStringLiteral("a")}, "a and %s"},
        {"%s", {QStringLiteral("%s"), QStringLiteral("x")}, "%s"},
        {"ends with %", {}, "ends with %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected))
            << c.format;
}

// The text after '}' on the first line with the key comes back verbatim; a present but empty line
// gives an empty string, and an absent key gives the key itself.
TEST(ReadLanguageInfoTest, KeepsEmptyTranslationsAndFallsBackToTheKey)
{
    const QString key = QStringLiteral("INFO:Translated By");
    const QStringList withInfo{QStringLiteral("{Exit}Ende"),
                               QStringLiteral("{INFO:Translated By} first ,second"),
                               QStringLiteral("{INFO:Translated By}later")};
    EXPECT_EQ(ReadLanguageInfo(key, withInfo), QStringLiteral(" first ,second"));
    EXPECT_EQ(ReadLanguageInfo(key, {QStringLiteral("{INFO:Translated By}")}), QString());
    EXPECT_EQ(ReadLanguageInfo(key, {QStringLiteral("{Exit}Ende")}), key);
    EXPECT_EQ(ReadLanguageInfo(key, {}), key);
}

TEST(FindLanguageFilesTest, AppendsMatchingFilesOnly)
{
    LanguageFolder languages;
    for (const char* name :
         {"German.lang.txt", "Xlang.txt", "notes.txt", "German.lang.txt.bak", "FRENCH.LANG.TXT"})
        languages.write(QString::fromUtf8(name), "x");
    QDir(languages.folder()).mkdir(QStringLiteral("Folder.lang.txt"));
    QStringList files{QStringLiteral("kept")};
    FindLanguageFiles(languages.folder(), files);
    EXPECT_EQ(files, QStringList({QStringLiteral("kept"), QStringLiteral("German.lang.txt"),
                                  QStringLiteral("Xlang.txt")}));
}

// The name is cut at the first ".lang.txt", and a name without it, like Xlang.txt, comes back
// whole.
TEST(LanguageNameOfTest, CutsAtTheFirstSuffix)
{
    EXPECT_EQ(LanguageNameOf(QStringLiteral("PortugueseBrazil.lang.txt")),
              QStringLiteral("PortugueseBrazil"));
    EXPECT_EQ(LanguageNameOf(QStringLiteral("A.lang.txt.lang.txt")), QStringLiteral("A"));
    EXPECT_EQ(LanguageNameOf(QStringLiteral("Xlang.txt")), QStringLiteral("Xlang.txt"));
}

} // namespace
} // namespace scrivo
