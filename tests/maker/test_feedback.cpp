// SPDX-License-Identifier: GPL-3.0-or-later
// The feedback window and its request, without a server.
#include "common/core/translation.h"
#include "common/qtprint.h"
#include "maker/core/feedbackrequest.h"
#include "maker/ui/feedbackform.h"
#include "support/test_support.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// Each address is checked as given. The cases cover trimming, the dot needed after the at sign,
// missing or doubled parts, an inner space, an underscore in the domain and a second line.
TEST(FeedbackRequestTest, EmailPattern)
{
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"name@example.org", true},
        {"first.last+tag@mail.example.co", true},
        {"  padded@example.org \t", true}, // the address is trimmed first
        {"a_b-c@x-y.z9", true},
        {"name@example", false}, // no dot after the at sign
        {"name@example.", false},
        {"name@example.org-", false},
        {"name@.org", false},
        {"@example.org", false},
        {"name@@example.org", false},
        {"na me@example.org", false},
        {"name@exam_ple.org", false},
        {"", false},
        {"name@example.org\nx@y.z", false},
    };
    // The address is printed on failure, so the one that was judged wrongly is named.
    for (const auto& c : cases)
        EXPECT_EQ(isValidEmailAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
}

// opinionLine keeps the English text alone when the translation equals it, and otherwise adds the
// translation in parentheses. feedbackText puts the opinion before the message with a carriage
// return between, and gives the bare message when the opinion is empty.
TEST(FeedbackRequestTest, OpinionLineAndFields)
{
    EXPECT_EQ(opinionLine(QStringLiteral("I like it!"), QStringLiteral("I like it!")),
              QStringLiteral("I like it!"));
    EXPECT_EQ(opinionLine(QStringLiteral("I like it!"), QStringLiteral("Gefällt mir!")),
              QStringLiteral("I like it! (Gefällt mir!)"));
    EXPECT_EQ(feedbackText(QString(), QStringLiteral("msg")), QStringLiteral("msg"));
    EXPECT_EQ(feedbackText(QStringLiteral("I like it!"), QStringLiteral("msg")),
              QStringLiteral("I like it!\rmsg"));

    // Only the names are collected, to check their order: cmd comes first and carries the value
    // feedback.
    const FormFields withMail =
        feedbackFields(QStringLiteral("BRINDLE - Scrivo"), QStringLiteral("1.0"),
                       QStringLiteral("text"), QStringLiteral("a@b.c"));
    QStringList names;
    for (const FormField& field : withMail)
        names << field.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("cmd"), QStringLiteral("appname"),
                                  QStringLiteral("version"), QStringLiteral("feedback"),
                                  QStringLiteral("email")}));
    EXPECT_EQ(withMail.front().value, QStringLiteral("feedback"));
    // With an empty email the list has four fields, so the email field is left out instead of
    // being sent empty. Empty application name and version still keep their fields.
    EXPECT_EQ(feedbackFields({}, {}, QStringLiteral("text"), {}).size(), 4);
}

// Whitespace around the reply is ignored, but case and inner content are not. Only OK after
// trimming counts, and an empty reply never does.
TEST(FeedbackRequestTest, OnlyATrimmedOkIsAccepted)
{
    EXPECT_TRUE(isFeedbackAccepted(QStringLiteral("OK")));
    EXPECT_TRUE(isFeedbackAccepted(QStringLiteral("OK\r\n")));
    EXPECT_TRUE(isFeedbackAccepted(QStringLiteral(" \tOK\n")));
    EXPECT_FALSE(isFeedbackAccepted(QStringLiteral("ok")));
    EXPECT_FALSE(isFeedbackAccepted(QStringLiteral("OK OK")));
    EXPECT_FALSE(isFeedbackAccepted(QString()));
}

// Fixture that builds and shows a fresh form for each test. Its target is never reached by these
// tests, which do not send.
class FeedbackFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TFeedbackForm>(
            FeedbackTarget{QStringLiteral("Scrivo"),
                           QStringLiteral("BRINDLE - Scrivo"),
                           QStringLiteral("1.0"),
                           QUrl(QStringLiteral("https://127.0.0.1:1/php/feedback.php")),
                           {}});
        form->show();
        // One pass of the event loop lets the show take effect before a test looks at widgets.
        QCoreApplication::processEvents();
    }
    // Looks a child up by object name. A missing child is recorded as a failure without stopping
    // the test, so callers still get the null pointer.
    template <typename T> T* child(const char* name) const
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Left-button click on a named widget, the way the opinion panels are toggled.
    void press(const char* name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }

    std::unique_ptr<TFeedbackForm> form;
};

TEST_F(FeedbackFormTest, CaptionLimitsAndOpinionToggles)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Scrivo feedback"));
    // The email field takes at most 100 characters. Setting 10050 characters shows that the
    // message is cut to 10000 and not refused.
    EXPECT_EQ(child<QLineEdit>("Edit1")->maxLength(), 100);
    auto* memo = child<QPlainTextEdit>("Memo1");
    memo->setPlainText(QString(10050, u'x'));
    EXPECT_EQ(memo->toPlainText().size(), 10000);

    EXPECT_FALSE(form->likeSelected());
    EXPECT_FALSE(form->dislikeSelected());
    // Panel4 holds like and Panel5 dislike. Choosing one clears the other, and the chosen panel is
    // drawn sunken while the other is raised.
    press("Panel4");
    EXPECT_TRUE(form->likeSelected());
    press("Image2"); // the picture counts as its panel
    EXPECT_FALSE(form->likeSelected());
    EXPECT_TRUE(form->dislikeSelected());
    EXPECT_EQ(child<QFrame>("Panel5")->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(child<QFrame>("Panel4")->frameShadow(), QFrame::Raised);
    QTest::mouseClick(child<QWidget>("Panel5"), Qt::RightButton);
    EXPECT_TRUE(form->dislikeSelected()) << "only the left button toggles";
    // A second left click on the chosen panel clears it, leaving neither opinion.
    press("Panel5");
    EXPECT_FALSE(form->dislikeSelected());
}

// A message of only spaces, tabs and line breaks counts as empty. Send does nothing and no message
// box opens.
TEST_F(FeedbackFormTest, AnEmptyMessageSendsNothing)
{
    child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("  \r\n\t \n"));
    child<QPushButton>("BitBtn1")->click();
    EXPECT_FALSE(form->isSending());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FeedbackFormTest, EscapeClosesFromEachField)
{
    // The form is shown again on each pass, because the previous Escape hid it. Escape must close
    // it whichever of the three widgets has focus.
    for (const char* name : {"Memo1", "Edit1", "BitBtn1"}) {
        form->show();
        child<QWidget>(name)->setFocus();
        QTest::keyClick(child<QWidget>(name), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << name;
    }
}

// Loading the German file before the form is built changes its caption and the panel text. The
// global translation state is cleared at the end so later tests see English again.
TEST(FeedbackTranslationTest, PanelsShowTheTranslatedCaptions)
{
    LoadLanguageFile(test::distDir(), QStringLiteral("German.lang.txt"), QStringLiteral("en_US"));
    TFeedbackForm form({QStringLiteral("Scrivo"), {}, {}, {}, {}});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Scrivo Feedback"));
    auto* caption = form.findChild<QWidget*>(QStringLiteral("Panel4Caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->property("text").toString(), QStringLiteral("Gefällt mir!"));
    TranslationState::global().clear();
}

} // namespace
} // namespace scrivo
