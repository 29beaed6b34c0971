// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/settingkeys.h"
#include "app/ui/languagebar.h"
#include "app/windowfixture.h"
#include "langdata/core/systemtraineddata.h"
#include "langdatatestfiles.h"
#include "support/httpstestserver.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace scrivo::test
{
namespace
{

// Drives the main window's language menu end to end: picks are QAction triggers, installs land in
// the window's trained-data folder, and downloads go to a per-test HttpsTestServer whose
// configuration the fixture hands over. Tests cover copying from a local folder, reusing an
// installed file, background downloads with the busy cursor and the progress bar, failures that
// must leave only the shipped files, and the marks the menu sets as it opens. waitForDownloadEnd
// relies on Button5 being disabled while a download runs.
const QByteArray kDownloadPath = "/php/ocr_download.php";

// What the window fixture lays into the trained-data folder before any
// download: a failed or cancelled download must leave exactly this.
QStringList shippedEntries()
{
    return {QStringLiteral("English.traineddata"), QStringLiteral("pdf.ttf")};
}

// The main window with its own maker's server and its own "system" folder
// of recognition languages (empty unless a test fills it).
class LanguageMenuTest : public WindowTest
{
protected:
    // serverConf is taken from this test's server before the base SetUp runs, and the system
    // folder is pointed at an empty directory so nothing from the real computer is found.
    void SetUp() override
    {
        serverConf = server.serverConf();
        WindowTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(systemFolder()));
        window->languageBar().setSystemTrainedDataFolders({systemFolder()});
    }

    QString systemFolder() const { return file(QStringLiteral("system-tessdata")); }
    QString tessdata() const { return dataFolder() + QStringLiteral("tesseract/tessdata"); }
    QToolButton* button5() const { return toolButton(QStringLiteral("Button5")); }
    QProgressBar* bar() const { return child<QProgressBar>(QStringLiteral("ProgressBar1")); }
    QString selectedLanguage() const
    {
        return child<QComboBox>(QStringLiteral("ComboBox1"))->currentText();
    }
    void pick(const char* item) { action(QString::fromLatin1(item))->trigger(); }
    // Button5 is disabled while a download runs, so its coming back enabled marks the end; the
    // wait gives up after 20 seconds.
    bool waitForDownloadEnd() const
    {
        return QTest::qWaitFor([this] { return button5()->isEnabled(); }, 20000);
    }

    HttpsTestServer server;
};

TEST_F(LanguageMenuTest, EveryItemIsConnectedAndTheButtonOpensTheMenu)
{
    auto* menu = child<QMenu>(QStringLiteral("PopupMenuLang"));
    auto* more = child<QMenu>(QStringLiteral("More1"));
    ASSERT_TRUE(menu && more);
    // Counts the leaf items in both menus, skipping separators and submenu entries; each must
    // carry a two-string payload.
    int items = 0;
    for (QMenu* list : {menu, more}) {
        for (QAction* item : list->actions()) {
            if (item->isSeparator() || item->menu())
                continue;
            ++items;
            EXPECT_EQ(item->data().toStringList().size(), 2) << item->objectName().toStdString();
        }
    }
    EXPECT_EQ(items, 43);
    EXPECT_TRUE(button5()->isEnabled());
}

TEST_F(LanguageMenuTest, ALanguageOfThisComputerIsCopiedWithoutTheNetwork)
{
    const QByteArray model = smallTrainedData();
    // The system folder holds the file under deu.traineddata, and the German pick copies it under
    // the language name.
    ASSERT_TRUE(writeFileBytes(systemFolder() + QStringLiteral("/deu.traineddata"), model));

    pick("German1");

    EXPECT_EQ(window->statusText(), QStringLiteral("Installed from this computer: German"));
    EXPECT_EQ(readFileBytes(tessdata() + QStringLiteral("/German.traineddata")), model);
    EXPECT_EQ(setting(settings::kTessdata), QStringLiteral("German"));
    EXPECT_EQ(selectedLanguage(), QStringLiteral("German"));
    EXPECT_TRUE(button5()->isEnabled());
    // No connection to the server shows the copy needed no network.
    EXPECT_EQ(server.connectionCount(), 0);
}

// The build installs Debian's tesseract-ocr-deu: picking German makes German
// text readable at once, without the network.
TEST_F(LanguageMenuTest, GermanFromThisComputersTesseractReadsGermanAtOnce)
{
    const QStringList system = SystemTrainedDataFolders();
    // Runs only where this computer's Tesseract folders hold a German model.
    if (FindSystemTrainedData(QStringLiteral("deu.traineddata"), system).isEmpty())
        GTEST_SKIP() << "no deu.traineddata in this computer's Tesseract folders";
    window->languageBar().setSystemTrainedDataFolders(system);

    pick("German1");
    ASSERT_EQ(selectedLanguage(), QStringLiteral("German"));
    // Renders a picture of German text with umlauts and ß, which only the German model reads
    // correctly.
    window->openPicture(renderPicture(file(QStringLiteral("german.png")), {1400, 260},
                                      {{QStringLiteral("Größe und Übung"), {60, 80}, 64}}));
    runRecognition();

    EXPECT_TRUE(editorText().contains(QStringLiteral("Größe"))) << editorText().toStdString();
    EXPECT_TRUE(editorText().contains(QStringLiteral("Übung"))) << editorText().toStdString();
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(LanguageMenuTest, AnInstalledLanguageIsSelectedWithoutTheNetwork)
{
    ASSERT_TRUE(
        writeFileBytes(tessdata() + QStringLiteral("/French.traineddata"), smallTrainedData()));
    // A different system file also exists, so the unchanged bytes show the installed file is kept
    // instead of copied over.
    ASSERT_TRUE(writeFileBytes(systemFolder() + QStringLiteral("/fra.traineddata"), "other"));

    pick("French1");

    EXPECT_EQ(window->statusText(), QStringLiteral("Already installed: French"));
    EXPECT_EQ(setting(settings::kTessdata), QStringLiteral("French"));
    EXPECT_EQ(selectedLanguage(), QStringLiteral("French"));
    EXPECT_EQ(readFileBytes(tessdata() + QStringLiteral("/French.traineddata")),
              smallTrainedData());
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(LanguageMenuTest, ADownloadRunsInTheBackgroundAndSelectsTheNewLanguage)
{
    const QByteArray model = smallTrainedData();
    server.answer(kDownloadPath, ScriptedAnswer::ok(model));

    pick("ChineseSimplified1");
    // Right after the pick, before the download ends, the button is disabled and the busy cursor
    // is set.
    EXPECT_FALSE(button5()->isEnabled());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(window->statusText(), QStringLiteral("Downloading Chinese (Simplified)..."));
    ASSERT_TRUE(waitForDownloadEnd());

    EXPECT_EQ(window->statusText(),
              QStringLiteral("Successfully downloaded: Chinese (Simplified)"));
    EXPECT_EQ(readFileBytes(tessdata() + QStringLiteral("/Chinese (Simplified).traineddata")),
              model);
    EXPECT_EQ(selectedLanguage(), QStringLiteral("Chinese (Simplified)"));
    EXPECT_EQ(setting(settings::kTessdata), QStringLiteral("Chinese (Simplified)"));
    // After success the bar is back to a determinate range at 0.
    EXPECT_EQ(bar()->maximum(), 100);
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(server.requests().size(), 1);
    // The request name drops spaces and parentheses, unlike the stored file name.
    EXPECT_EQ(server.requests()[0].target, "/php/ocr_download.php?lang=ChineseSimplified");
}

TEST_F(LanguageMenuTest, AFailureAfterARedirectNamesTheRedirectAndKeepsTheSelection)
{
    const QString before = selectedLanguage();
    server.answer(kDownloadPath, ScriptedAnswer::redirect("/mirror/German.bin"));
    ScriptedAnswer cut = ScriptedAnswer::ok(smallTrainedData());
    // The redirect is followed, then the mirror's body is cut at 700 bytes, so the failure happens
    // at the second address.
    cut.cutAfter = 700;
    server.answer("/mirror/German.bin", cut);
    ModalCloser closer;

    pick("German1");
    ASSERT_TRUE(waitForDownloadEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.texts.isEmpty(); }, 5000));

    // The message ends with the last requested address, the mirror, not the first one.
    EXPECT_TRUE(closer.texts[0].endsWith(u"\n\n" + server.url("/mirror/German.bin").toString()))
        << closer.texts[0].toStdString();
    EXPECT_EQ(window->statusText(), QStringLiteral("Download failed!"));
    EXPECT_EQ(folderEntries(tessdata()), shippedEntries());
    EXPECT_EQ(selectedLanguage(), before);
    // The setting stays empty, so a failed download never selects the language.
    EXPECT_EQ(setting(settings::kTessdata), QString());
    EXPECT_EQ(bar()->maximum(), 100);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LanguageMenuTest, TheBarShowsThePercentOfAnAnnouncedLengthElseTheMarquee)
{
    ScriptedAnswer half = ScriptedAnswer::ok(smallTrainedData().left(1000));
    // 1000 bytes announced with 505 sent before stalling, so the bar should hold at 50.
    half.stallAfter = 505;
    server.answer(kDownloadPath, half);
    pick("German1");
    EXPECT_TRUE(QTest::qWaitFor([this] { return bar()->value() == 50; }, 10000));
    EXPECT_EQ(bar()->maximum(), 100);
    // One download at a time: another pick meanwhile does nothing.
    pick("Dutch1");
    // The status still names German, showing the second pick was ignored.
    EXPECT_EQ(window->statusText(), QStringLiteral("Downloading German..."));

    // Closing the window ends the stalled download at once.
    window.reset();
    // After the window closes, only the shipped files remain.
    EXPECT_EQ(folderEntries(tessdata()), shippedEntries());

    // A new window needs the system folder set again, as SetUp did for the first one.
    createWindow();
    window->languageBar().setSystemTrainedDataFolders({systemFolder()});
    ScriptedAnswer chunked = ScriptedAnswer::ok(smallTrainedData());
    chunked.chunked = true;
    chunked.stallAfter = 505;
    server.answer(kDownloadPath, chunked);
    // Counts earlier requests so the wait is for the new one.
    const int before = server.requests().size();
    pick("German1");
    ASSERT_TRUE(server.waitForRequests(before + 1));
    // A short pause lets progress reach the bar; a maximum of 0 shows the marquee for a chunked
    // body.
    QTest::qWait(300);
    EXPECT_EQ(bar()->maximum(), 0);
    EXPECT_FALSE(button5()->isEnabled());
}

// With no way to the language server the message says so in plain words,
// without the resolver's or socket's own text or the raw address.
TEST_F(LanguageMenuTest, AnUnreachableServerIsToldInPlainWords)
{
    // The configuration of a server that was started and destroyed, so its port has no listener.
    QByteArray deadConf;
    {
        HttpsTestServer gone;
        deadConf = gone.serverConf();
    }
    // serverConf changes before createWindow, so the new window uses the dead address.
    serverConf = deadConf;
    createWindow();
    window->languageBar().setSystemTrainedDataFolders({systemFolder()});
    ModalCloser closer;
    pick("Dutch1");
    ASSERT_TRUE(waitForDownloadEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.texts.isEmpty(); }, 5000));
    const QString message = closer.texts.first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("The language server could not be reached.")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("127.0.0.1"))) << message.toStdString();
    // Neither the address nor typical socket or resolver phrases may appear in the message.
    for (const char* raw : {"Failed to connect", "Couldn't connect", "Could not resolve"})
        EXPECT_FALSE(message.contains(QLatin1String(raw))) << message.toStdString();
    EXPECT_EQ(window->statusText(), QStringLiteral("Download failed!"));
    EXPECT_EQ(folderEntries(tessdata()), shippedEntries());
}

// The menu marks the languages the trained-data folder already holds.
TEST_F(LanguageMenuTest, TheMenuMarksInstalledLanguages)
{
    auto* menu = child<QMenu>(QStringLiteral("PopupMenuLang"));
    EXPECT_FALSE(action(QStringLiteral("French1"))->isChecked());
    ASSERT_TRUE(
        writeFileBytes(tessdata() + QStringLiteral("/French.traineddata"), smallTrainedData()));
    ASSERT_TRUE(
        writeFileBytes(tessdata() + QStringLiteral("/Urdu.traineddata"), smallTrainedData()));
    // Emitting aboutToShow by hand makes the menu look at the folder again, as it would on
    // opening.
    emit menu->aboutToShow();
    EXPECT_TRUE(action(QStringLiteral("French1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("Urdu1"))->isChecked());
    EXPECT_FALSE(action(QStringLiteral("German1"))->isChecked());
}

} // namespace
} // namespace scrivo::test
