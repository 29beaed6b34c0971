// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Help menu: online help, feedback, about box and the
// update check's menu item.
#include "app/ui/memoeditor.h"
#include "common/core/urlopener.h"
#include "maker/core/makerserver.h"
#include "maker/core/updatestore.h"
#include "maker/ui/aboutbox.h"
#include "maker/ui/feedbackform.h"
#include "maker/ui/newversion.h"
#include "support/httpstestserver.h"
#include "support/urlcatcher.h"
#include "text/core/websearch.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace scrivo::test
{
namespace
{

// Presses Escape in the next modal window of type T once it is shown.
template <typename T> void escapeNextModal(bool& seen)
{
    // The timer belongs to the application object and polls every 10 ms. Triggering an action that
    // opens a modal blocks inside the dialog's own event loop, so only a timer firing in that loop
    // can see the dialog and answer it.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        // Until a visible modal of type T is active, the tick does nothing and polling goes on, so
        // other modals shown first are left alone.
        if (!modal || !modal->isVisible())
            return;
        // The flag is set, and the timer stopped and queued for deletion, before the key is sent.
        // This answers just one dialog. Escape closes it, which lets the blocked trigger call
        // return.
        seen = true;
        timer->stop();
        timer->deleteLater();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    timer->start(10);
}

TEST_F(WindowTest, OnlineHelpOpensTheProductsHelpPage)
{
    // The catcher's opened list records each URL the commands ask to open, so the test can compare
    // addresses.
    ScopedUrlCatcher catcher;
    QAction* help = action(QStringLiteral("Help2"));
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    // Exactly one address is asked for, the one the maker server builds for the product "Scrivo".
    EXPECT_EQ(catcher.opened,
              QList<QUrl>{window->context().makerServer.onlineHelpUrl(QStringLiteral("Scrivo"))});
    // The product name appears in lower case as the last part of the help path.
    EXPECT_TRUE(catcher.opened.front().path().endsWith(QStringLiteral("/help/scrivo/")));
}

// Without a browser the address is told in a box, as selectable text: from
// Online Help, the about box's links and the editor's Search alike.
TEST_F(WindowTest, WithoutABrowserTheWebCommandsShowTheAddress)
{
    // Every attempt to open a URL reports failure while this opener is in scope, which stands for
    // a system without a browser.
    const ScopedUrlOpener noBrowser([](const QUrl&) { return false; });
    // shownBy registers the answer for the next BrowserMessageBox before running the command,
    // because the command blocks until that box closes. It keeps the box's text and flags and
    // accepts the box so the command can return.
    const auto shownBy = [](const std::function<void()>& command) {
        QString text;
        Qt::TextInteractionFlags flags;
        onNextModal(QStringLiteral("BrowserMessageBox"), [&](QWidget& modal) {
            auto& box = static_cast<QMessageBox&>(modal);
            text = box.text();
            flags = box.textInteractionFlags();
            box.accept();
        });
        command();
        EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
        return text;
    };
    const MakerServer& maker = window->context().makerServer;
    const QUrl help = maker.onlineHelpUrl(QStringLiteral("Scrivo"));
    const QString helpText = shownBy([&] { action(QStringLiteral("Help2"))->trigger(); });
    // The address ends the text after a blank line and appears exactly once, so it is not repeated
    // in the sentence above it.
    EXPECT_TRUE(helpText.endsWith(QStringLiteral("\n\n") + help.toString()))
        << helpText.toStdString();
    EXPECT_EQ(helpText.count(help.toString()), 1);

    // The about box is built directly with the product, version, an empty third field, the maker
    // server and the window as parent, so its credits link can be clicked without opening the box.
    TAboutBox about({QStringLiteral("Scrivo"), QStringLiteral("1.4"), {}, maker}, window.get(), 42);
    const QString credits = shownBy([&] { about.Credits1Click(); });
    EXPECT_TRUE(credits.contains(maker.acknowledgementsUrl().toString()));

    // With "Scrivo" selected, Search looks that word up; the box then holds the web-search address
    // for it.
    auto* editor = window->memo();
    editor->replaceText(QStringLiteral("Scrivo"));
    editor->selectAll();
    const QString search = shownBy([&] { action(QStringLiteral("Search1"))->trigger(); });
    EXPECT_TRUE(search.contains(webSearchAddress(QStringLiteral("Scrivo"))))
        << search.toStdString();
}

TEST_F(WindowTest, AboutBoxAndFeedbackOpenModallyAndCloseWithEscape)
{
    bool aboutSeen = false;
    // Each watcher is armed before its trigger, since the trigger only returns once Escape has
    // closed the dialog.
    escapeNextModal<TAboutBox>(aboutSeen);
    action(QStringLiteral("About1"))->trigger();
    EXPECT_TRUE(aboutSeen);

    bool feedbackSeen = false;
    escapeNextModal<TFeedbackForm>(feedbackSeen);
    action(QStringLiteral("SendFeedback1"))->trigger();
    EXPECT_TRUE(feedbackSeen);

    // Flushing deferred deletions runs the pending deleteLater calls, so dialogs that delete
    // themselves on close are gone from the window's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<TAboutBox*>(), nullptr) << "freed on close";
    EXPECT_EQ(window->findChild<TFeedbackForm*>(), nullptr) << "freed on close";
}

TEST_F(WindowTest, WithoutAStoreTheCheckEndsQuietly)
{
    // The check starts on a one-second timer. Without a store configured in the fixture, it stops
    // within five seconds and leaves the menu item disabled.
    auto* timer = child<QTimer>(QStringLiteral("TimerChecker"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000));
    EXPECT_FALSE(action(QStringLiteral("UpdateNotifications1"))->isEnabled());
}

// A server that names a newer version: the notice slides in, its link opens
// the download page, and the menu item becomes usable.
TEST_F(WindowTest, ANewerVersionOnTheServerBringsTheNotice)
{
    HttpsTestServer server;
    // The scripted reply holds a version, a download URL and a result, each tag on its own
    // CRLF-ended line.
    server.answer("/php/check2.php",
                  ScriptedAnswer::ok("<version>99.0</version>\r\n<url>https://d.example/get/</url>"
                                     "\r\n\r\n<result>1</result>\r\n"));
    // The server settings and a fresh config directory must be set before createWindow, because
    // the window reads them when it is built.
    serverConf = server.serverConf();
    QTemporaryDir home;
    configHome = home.path();
    createWindow();
    ScopedUrlCatcher catcher;

    TNewVer* notice = nullptr;
    // The notice is looked up again on each poll, because it only exists once the check has
    // answered; the assignment keeps the pointer for the steps below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (notice = window->findChild<TNewVer*>()) && notice->isVisible(); }, 20000));
    EXPECT_EQ(server.requests().size(), 1);
    QAction* item = action(QStringLiteral("UpdateNotifications1"));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    auto* link = notice->findChild<QLabel*>(QStringLiteral("Label2"));
    EXPECT_EQ(link->text(), QStringLiteral("Click to download Scrivo 99.0"));
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://d.example/get/"))});

    // Switched off, the next run asks nothing and shows the item unchecked.
    item->trigger();
    // Turning the item off stores zero as showUpdate in the store file that the config home,
    // "BRINDLE" and "Scrivo" select.
    EXPECT_EQ(UpdateStore(UpdateStore::pathFor(configHome, QStringLiteral("BRINDLE"),
                                               QStringLiteral("Scrivo")))
                  .showUpdate(),
              0);
    createWindow();
    item = action(QStringLiteral("UpdateNotifications1"));
    // The enabled item shows that the second window's check has finished. The request count
    // staying at one shows that it asked the server nothing.
    ASSERT_TRUE(QTest::qWaitFor([item] { return item->isEnabled(); }, 20000));
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(server.requests().size(), 1);
}

// No server at the address: the check ends without a word.
TEST_F(WindowTest, WithoutANetworkNothingIsShown)
{
    // Nothing answers on port 1 of the local host, so the connection fails.
    serverConf = "host=127.0.0.1\nport=1\n";
    QTemporaryDir home;
    configHome = home.path();
    createWindow();
    auto* timer = child<QTimer>(QStringLiteral("TimerChecker"));
    // After the checker stops, no notice, enabled item or modal box may be left behind.
    ASSERT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 20000));
    EXPECT_EQ(window->findChild<TNewVer*>(), nullptr);
    EXPECT_FALSE(action(QStringLiteral("UpdateNotifications1"))->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace scrivo::test
