// The main window's Help menu: online help, feedback, about box and the
// update check's menu item.
#include "common/core/makerserver.h"
#include "common/core/updatestore.h"
#include "common/ui/aboutbox.h"
#include "common/ui/feedbackform.h"
#include "support/urlcatcher.h"
#include "windowfixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace scrivo::test
{
namespace
{

// Presses Escape in the next modal window of type T once it is shown.
template <typename T> void escapeNextModal(bool& seen)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        seen = true;
        timer->stop();
        timer->deleteLater();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    timer->start(10);
}

TEST_F(WindowTest, OnlineHelpOpensTheProductsHelpPage)
{
    ScopedUrlCatcher catcher;
    QAction* help = action(QStringLiteral("Help2"));
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    EXPECT_EQ(catcher.opened,
              QList<QUrl>{MakerServer::current().onlineHelpUrl(QStringLiteral("Scrivo"))});
    EXPECT_TRUE(catcher.opened.front().path().endsWith(QStringLiteral("/help/scrivo/")));
}

TEST_F(WindowTest, AboutBoxAndFeedbackOpenModallyAndCloseWithEscape)
{
    bool aboutSeen = false;
    escapeNextModal<TAboutBox>(aboutSeen);
    action(QStringLiteral("About1"))->trigger();
    EXPECT_TRUE(aboutSeen);

    bool feedbackSeen = false;
    escapeNextModal<TFeedbackForm>(feedbackSeen);
    action(QStringLiteral("SendFeedback1"))->trigger();
    EXPECT_TRUE(feedbackSeen);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<TAboutBox*>(), nullptr) << "freed on close";
    EXPECT_EQ(window->findChild<TFeedbackForm*>(), nullptr) << "freed on close";
}

TEST_F(WindowTest, WithoutAStoreTheCheckEndsQuietly)
{
    auto* timer = child<QTimer>(QStringLiteral("TimerChecker"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000));
    EXPECT_FALSE(action(QStringLiteral("UpdateNotifications1"))->isEnabled());
}

} // namespace
} // namespace scrivo::test
