// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/translation.h"
#include "ocr/core/catalogue.h"
#include "ocrtestdata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// Holds one caption and text pair handed to the validation callback.
struct Warning {
    QString caption;
    QString text;
};

class CatalogueTest : public ::testing::Test
{
protected:
    // The folder sits under the temporary root and does not exist until install creates it.
    QString tessdata() const { return m_root.path() + QStringLiteral("/tesseract/tessdata"); }

    // Creates the folder even for an empty list, which is how a test gets an empty but existing
    // folder. Each file only gets a few bytes, since these tests depend on its name.
    void install(const QStringList& files)
    {
        QDir().mkpath(tessdata());
        for (const QString& name : files) {
            QFile file(tessdata() + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("data");
        }
    }

    LanguageList refresh() { return m_catalogue.refresh(); }

    // Runs checkSelectedLanguage, collecting every warning it reports. The boolean result goes to
    // answer only when a pointer is given.
    QList<Warning> validate(int selectedIndex, bool* answer = nullptr)
    {
        QList<Warning> shown;
        const bool ok = m_catalogue.checkSelectedLanguage(
            selectedIndex, [&](const QString& caption, const QString& text) {
                shown.append({caption, text});
            });
        if (answer)
            *answer = ok;
        return shown;
    }

    QTemporaryDir m_root;
    test::MemorySettings m_settings;
    // Declared after m_root and m_settings, which it needs. Members are built in declaration
    // order, so tessdata() can already use m_root here.
    LanguageCatalogue m_catalogue{m_settings, tessdata()};
};

TEST_F(CatalogueTest, ListsTrainedDataFilesInCaseInsensitiveOrderOnly)
{
    install({QStringLiteral("zulu.traineddata"), QStringLiteral("German.traineddata"),
             QStringLiteral("English.traineddata"), QStringLiteral("eng.traineddata"),
             QStringLiteral("osd.traineddata"), QStringLiteral("Chinese (Simplified).traineddata"),
             QStringLiteral("notes.txt"), QStringLiteral("Shout.TRAINEDDATA"),
             QStringLiteral(".Hidden.traineddata")});
    QDir(tessdata()).mkdir(QStringLiteral("Test.traineddata"));
    QDir(tessdata()).mkdir(QStringLiteral("sub"));
    install({QStringLiteral("sub/French.traineddata")});

    refresh();

    // Only regular files whose suffix is exactly ".traineddata" count. The uppercase suffix, the
    // folder named like a file, the file in sub, notes.txt and osd are all left out. A hidden file
    // counts. The order ignores case, so "eng" comes before "English".
    EXPECT_EQ(m_catalogue.InstalledLanguages(),
              QStringList({QStringLiteral(".Hidden"), QStringLiteral("Chinese (Simplified)"),
                           QStringLiteral("eng"), QStringLiteral("English"),
                           QStringLiteral("German"), QStringLiteral("zulu")}));
}

TEST_F(CatalogueTest, RefreshSelectsTheRememberedEntryExactlyElseTheFirst)
{
    struct Case {
        const char* stored;
        int expected;
    };
    // An absent key selects English, at index 1. An exact stored name selects its entry. A name
    // differing only in case, or no longer installed, falls back to index 0.
    const Case cases[] = {
        {"", 1},        // absent: English
        {"German", 2},  // exact
        {"german", 0},  // case differs: first entry
        {"Klingon", 0}, // no longer installed: first entry
    };
    install({QStringLiteral("Danish.traineddata"), QStringLiteral("English.traineddata"),
             QStringLiteral("German.traineddata")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        m_settings.values.clear();
        // The empty string marks the absent case, which leaves the key unset rather than storing
        // an empty value.
        if (*c.stored)
            m_settings.values[QStringLiteral("Tessdata")] = QString::fromUtf8(c.stored);
        const LanguageList list = refresh();
        EXPECT_EQ(list.shownNames.size(), 3);
        EXPECT_EQ(list.selectedIndex, c.expected);
    }
    EXPECT_TRUE(m_settings.writes.isEmpty()) << "a refresh never stores the choice";
}

TEST_F(CatalogueTest, EmptyOrMissingFolderSelectsNothingAndWarnsOnValidation)
{
    // Runs first without the folder, then with an empty one. Both give no names, index -1, empty
    // language strings and one "No item selected!" warning.
    for (bool folderExists : {false, true}) {
        if (folderExists)
            install({});
        const LanguageList list = refresh();
        EXPECT_TRUE(list.shownNames.isEmpty());
        EXPECT_EQ(list.selectedIndex, -1);
        EXPECT_EQ(m_catalogue.BuildLanguageString(false, list.selectedIndex), QString());
        EXPECT_EQ(m_catalogue.BuildLanguageString(true, list.selectedIndex), QString());

        bool answer = true;
        const QList<Warning> shown = validate(list.selectedIndex, &answer);
        EXPECT_FALSE(answer);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].caption, QStringLiteral("WARNING"));
        EXPECT_EQ(shown[0].text, QStringLiteral("No item selected!"));
    }
}

TEST_F(CatalogueTest, ShowsTranslatedNamesButStoresEntryNames)
{
    QTemporaryDir exeDir;
    QDir(exeDir.path()).mkdir(QStringLiteral("Languages"));
    QFile lang(exeDir.path() + QStringLiteral("/Languages/Test.lang.txt"));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    // Maps the entry name German to the shown name Deutsch.
    lang.write("{German}Deutsch\r\n");
    lang.close();
    TranslationState::global().load(exeDir.path(), QStringLiteral("Test.lang.txt"), QString());

    install({QStringLiteral("English.traineddata"), QStringLiteral("German.traineddata")});
    const LanguageList list = refresh();
    // Clears the global translation state after the refresh. The list already holds the translated
    // names, and later tests see no translation.
    TranslationState::global().clear();

    EXPECT_EQ(list.shownNames, QStringList({QStringLiteral("English"), QStringLiteral("Deutsch")}));
    EXPECT_EQ(list.selectedIndex, 0);
    // Selecting index 1 stores the entry name, not the shown one. Index -1 stores nothing, so
    // exactly one write is recorded.
    m_catalogue.selectLanguage(1);
    m_catalogue.selectLanguage(-1);
    EXPECT_EQ(m_settings.writes, QStringList({QStringLiteral("Tessdata=German")}));
}

TEST_F(CatalogueTest, MultilingualSwitchIsStoredOnEveryChange)
{
    // Each change is written at once, as ON or OFF.
    m_catalogue.setMultilingual(true);
    m_catalogue.setMultilingual(false);
    EXPECT_EQ(m_settings.writes,
              QStringList({QStringLiteral("Multilingual=ON"), QStringLiteral("Multilingual=OFF")}));
}

TEST_F(CatalogueTest, LanguageString)
{
    struct Case {
        bool multilingual;
        int selected;
        const char* expected;
    };
    // Multilingual mode joins every entry except osd with '+' in listing order, whatever is
    // selected. Single mode gives the selected entry, or an empty string for -1 or for index 7,
    // which is out of range.
    const Case cases[] = {
        {true, 1, "A+B+c"}, {true, -1, "A+B+c"}, {false, 1, "B"}, {false, -1, ""}, {false, 7, ""},
    };
    install({QStringLiteral("c.traineddata"), QStringLiteral("A.traineddata"),
             QStringLiteral("B.traineddata"), QStringLiteral("osd.traineddata")});
    refresh();
    for (const Case& c : cases) {
        EXPECT_EQ(m_catalogue.BuildLanguageString(c.multilingual, c.selected),
                  QString::fromUtf8(c.expected))
            << c.multilingual << " " << c.selected;
    }
}

TEST_F(CatalogueTest, ValidationAcceptsAnInstalledFile)
{
    install({QStringLiteral("English.traineddata")});
    bool answer = false;
    // The selected entry of a single installed file validates without any warning.
    EXPECT_TRUE(validate(refresh().selectedIndex, &answer).isEmpty());
    EXPECT_TRUE(answer);
}

TEST_F(CatalogueTest, ValidationWarnsWhenTheFileVanishedAfterTheRefresh)
{
    install({QStringLiteral("English.traineddata")});
    const int selected = refresh().selectedIndex;
    // Removing the file after the refresh shows that validation looks at the disk again, not at
    // the listing.
    QFile::remove(tessdata() + QStringLiteral("/English.traineddata"));

    bool answer = true;
    const QList<Warning> shown = validate(selected, &answer);
    EXPECT_FALSE(answer);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QStringLiteral("WARNING"));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Trained data file is missing!\n\nPlease reinstall the software."));
}

// Accented and Cyrillic folders are ordinary here (the engine opens UTF-8
// paths); only names the engine's language string cannot carry are refused.
TEST(CatalogueFileNameTest, OnlyNamesTheEngineSplitsAreRefused)
{
    QTemporaryDir root;
    // The path holds accented and Cyrillic folder names.
    const QString tessdata =
        root.path() + QStringLiteral("/T\u00e9l\u00e9chargements/"
                                     "\u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0438/tessdata");
    const struct {
        QString entry;
        bool usable;
    } cases[] = {{QStringLiteral("English"), true},
                 {QStringLiteral("Fran\u00e7ais"), true},
                 {QStringLiteral("eng+fra"), false},
                 {QStringLiteral("~eng"), false}};
    for (const auto& c : cases) {
        // The folder is rebuilt on each round so it holds exactly one file, which the refresh
        // selects as index 0.
        QDir(tessdata).removeRecursively();
        QDir().mkpath(tessdata);
        QFile file(tessdata + u'/' + c.entry + QStringLiteral(".traineddata"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        test::MemorySettings settings;
        LanguageCatalogue catalogue(settings, tessdata);
        QStringList shown;
        const bool answer = catalogue.checkSelectedLanguage(
            catalogue.refresh().selectedIndex,
            [&](const QString&, const QString& text) { shown += text; });
        EXPECT_EQ(answer, c.usable) << c.entry.toStdString();
        const QStringList expected =
            c.usable ? QStringList()
                     : QStringList(QStringLiteral("The filename contains invalid characters!\n\n") +
                                   file.fileName());
        EXPECT_EQ(shown, expected) << c.entry.toStdString();
    }
}

} // namespace
} // namespace scrivo
