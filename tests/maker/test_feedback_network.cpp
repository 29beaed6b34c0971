// SPDX-License-Identifier: GPL-3.0-or-later
// The feedback window against a real HTTPS server on 127.0.0.1.
#include "common/core/translation.h"
#include "common/messageboxdriver.h"
#include "common/qtprint.h"
#include "maker/ui/feedbackform.h"
#include "support/httpstestserver.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using test::HttpsTestServer;
using test::ScriptedAnswer;

// Fixture with a local HTTPS test server. Each form gets the server's address and CA file, so the
// real request path, TLS included, runs.
class FeedbackPostTest : public ::testing::Test
{
protected:
    void SetUp() override { open(); }
    void TearDown() override
    {
        // Because form is a QPointer, it reads null once the form is destroyed, and deleting a
        // null pointer does nothing. Translations are reset for the next test.
        delete form.data();
        TranslationState::global().clear();
    }
    // The form is built with new and watched through a QPointer, so tests can delete it and build
    // a new one, for example after loading a language.
    void open()
    {
        form = new TFeedbackForm({QStringLiteral("Scrivo"), QStringLiteral("BRINDLE - Scrivo"),
                                  QStringLiteral("1.0"), server.url("/php/feedback.php"),
                                  server.caFile()});
        form->show();
    }
    template <typename T> T* child(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    // Fills the message and email fields. An empty email leaves the address blank, so no email
    // field is sent.
    void type(const QString& message, const QString& email = {})
    {
        child<QPlainTextEdit>("Memo1")->setPlainText(message);
        child<QLineEdit>("Edit1")->setText(email);
    }
    // Clicks Send, answers the box that follows and returns its caption.
    QString send()
    {
        // The box answer is armed before the click, since the result box appears during the wait
        // below. The lambda only records its caption.
        QString caption;
        test::answerNextMessageBox(QMessageBox::Ok,
                                   [&caption](QMessageBox& box) { caption = box.windowTitle(); });
        // The spy exists before the click so the finished signal cannot be missed. wait runs the
        // event loop for up to ten seconds.
        QSignalSpy finished(form.data(), &TFeedbackForm::sendFinished);
        child<QPushButton>("BitBtn1")->click();
        EXPECT_TRUE(finished.wait(10000));
        return caption;
    }
    // Decodes the body of the last request the server saw as form fields. With no requests at all
    // it gives an empty query.
    QUrlQuery lastPost() const
    {
        const auto requests = server.requests();
        return requests.isEmpty() ? QUrlQuery()
                                  : QUrlQuery(QString::fromUtf8(requests.back().body));
    }

    HttpsTestServer server;
    QPointer<TFeedbackForm> form;
};

// OK followed by a carriage return and a newline counts as acceptance and closes the window. The
// message and address arrive trimmed, and the fields arrive in the order feedbackFields builds
// them.
TEST_F(FeedbackPostTest, OkWithALineBreakIsSuccessAndClosesTheWindow)
{
    server.answer("/php/feedback.php", ScriptedAnswer::ok("OK\r\n"));
    type(QStringLiteral("  Works well.  \n"), QStringLiteral(" me@example.org "));
    EXPECT_EQ(send(), QStringLiteral("Success"));
    EXPECT_FALSE(form->isVisible());
    const QUrlQuery post = lastPost();
    QStringList names;
    for (const auto& item : post.queryItems(QUrl::FullyDecoded))
        names << item.first;
    EXPECT_EQ(names, (QStringList{QStringLiteral("cmd"), QStringLiteral("appname"),
                                  QStringLiteral("version"), QStringLiteral("feedback"),
                                  QStringLiteral("email")}));
    EXPECT_EQ(post.queryItemValue(QStringLiteral("cmd"), QUrl::FullyDecoded),
              QStringLiteral("feedback"));
    EXPECT_EQ(post.queryItemValue(QStringLiteral("appname"), QUrl::FullyDecoded),
              QStringLiteral("BRINDLE - Scrivo"));
    EXPECT_EQ(post.queryItemValue(QStringLiteral("feedback"), QUrl::FullyDecoded),
              QStringLiteral("Works well."));
    EXPECT_EQ(post.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded),
              QStringLiteral("me@example.org"));
}

// A lowercase ok counts as failure. The window stays open with the text, and Send is enabled again
// for another try.
TEST_F(FeedbackPostTest, LowerCaseOkFailsAndTheWindowKeepsTheText)
{
    server.answer("/php/feedback.php", ScriptedAnswer::ok("ok"));
    type(QStringLiteral("Please keep me."));
    EXPECT_EQ(send(), QStringLiteral("Failure"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Please keep me."));
    EXPECT_TRUE(child<QPushButton>("BitBtn1")->isEnabled());
    EXPECT_FALSE(lastPost().hasQueryItem(QStringLiteral("email"))) << "no address, no field";
}

// The form is replaced by one aimed at loopback port 1 with no CA file. The send must end in the
// failure box, and the window must stay open.
TEST_F(FeedbackPostTest, NoServerGivesTheFailureBox)
{
    delete form.data();
    form = new TFeedbackForm({QStringLiteral("Scrivo"),
                              {},
                              {},
                              QUrl(QStringLiteral("https://127.0.0.1:1/php/feedback.php")),
                              {}});
    form->show();
    type(QStringLiteral("hello"));
    EXPECT_EQ(send(), QStringLiteral("Failure"));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FeedbackPostTest, TranslatedOpinionLineGoesBeforeTheMessage)
{
    // Translations must be loaded before the form is built, hence the delete and open. The result
    // caption then also comes out in German.
    LoadLanguageFile(test::distDir(), QStringLiteral("German.lang.txt"), QStringLiteral("en_US"));
    delete form.data();
    open();
    server.answer("/php/feedback.php", ScriptedAnswer::ok("OK"));
    // Choosing like puts the opinion line, English then German in parentheses, before the message,
    // joined by a carriage return.
    QTest::mouseClick(child<QWidget>("Panel4"), Qt::LeftButton);
    type(QStringLiteral("Sehr gut"));
    EXPECT_EQ(send(), QStringLiteral("Erfolg"));
    EXPECT_EQ(lastPost().queryItemValue(QStringLiteral("feedback"), QUrl::FullyDecoded),
              QStringLiteral("I like it! (Gefällt mir!)\rSehr gut"));
}

TEST_F(FeedbackPostTest, TheWindowStaysAliveWhileSendingAndSendsOnce)
{
    // The handler sleeps 400 ms, keeping the request in flight while the test inspects the window
    // mid-send.
    server.setHandler([](const test::RecordedRequest&) {
        QThread::msleep(400);
        return ScriptedAnswer::ok("OK");
    });
    type(QStringLiteral("once"));
    QString caption;
    test::answerNextMessageBox(QMessageBox::Ok,
                               [&caption](QMessageBox& box) { caption = box.windowTitle(); });
    QSignalSpy finished(form.data(), &TFeedbackForm::sendFinished);
    auto* sendButton = child<QPushButton>("BitBtn1");
    sendButton->click();
    // Right after the click the form reports that it is sending, and Send is disabled.
    EXPECT_TRUE(form->isSending());
    EXPECT_FALSE(sendButton->isEnabled());
    // The short wait also gives a second send a chance to start if the form allowed one.
    QTest::qWait(50); // the event loop runs: the window is not frozen
    // Calling the click handler directly gets past the disabled button, so the form itself must
    // refuse a second send. Escape must likewise not close it.
    form->BitBtn1Click();
    QTest::keyClick(child<QWidget>("Memo1"), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "cannot close while sending";
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(caption, QStringLiteral("Success"));
    // A single recorded request shows that the extra click sent nothing.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
} // namespace scrivo
