// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/confirmdialog.h"
#include "messageboxdriver.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// The box's caption, text, icon and button texts, copied out before the driver presses the answer.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMap<int, QString> buttonTexts;
};

// The lambda holds seen by reference, so the SeenBox must outlive the dialog call. Texts are keyed
// by standard button value so they can be checked per button.
std::function<void(QMessageBox&)> record(SeenBox& seen)
{
    return [&seen](QMessageBox& box) {
        seen.caption = box.windowTitle();
        seen.text = box.text();
        seen.icon = box.icon();
        for (QAbstractButton* button : box.buttons())
            seen.buttonTexts[box.standardButton(button)] = button->text();
    };
}

TEST(ShowConfirmDialogTest, GivesTheButtonsTheirTextsInDialogOrder)
{
    SeenBox seen;
    // The driver is armed first because ShowConfirmDialog blocks inside the modal box until it is
    // answered.
    test::answerNextMessageBox(QMessageBox::No, record(seen));
    // The flags list No before Yes, yet Yes is expected to get "Ja" and No "Nein", so the texts
    // follow the buttons' order in the dialog rather than in the flags.
    const int answer = ShowConfirmDialog(
        nullptr, QStringLiteral("Neu starten?"), QMessageBox::Question,
        QMessageBox::No | QMessageBox::Yes | QMessageBox::Cancel, QStringLiteral("Bestätigung"),
        {QStringLiteral("Ja"), QStringLiteral("Nein")});
    EXPECT_EQ(answer, QMessageBox::No);
    EXPECT_EQ(seen.caption, QStringLiteral("Bestätigung"));
    EXPECT_EQ(seen.text, QStringLiteral("Neu starten?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttonTexts.value(QMessageBox::Yes), QStringLiteral("Ja"));
    EXPECT_EQ(seen.buttonTexts.value(QMessageBox::No), QStringLiteral("Nein"));
    // Beyond the list of texts a button keeps its own.
    EXPECT_FALSE(seen.buttonTexts.value(QMessageBox::Cancel).isEmpty());
    EXPECT_NE(seen.buttonTexts.value(QMessageBox::Cancel), QStringLiteral("Nein"));
}

TEST(ShowConfirmDialogTest, YesNoQuestionAnswersTrueOnlyForYes)
{
    // The two-argument overload returns a bool, expected true for Yes and false for No.
    for (const auto& [press, expected] :
         {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
        SeenBox seen;
        test::answerNextMessageBox(press, record(seen));
        EXPECT_EQ(ShowConfirmDialog(nullptr, QStringLiteral("Restart Application?"),
                                    QStringLiteral("Confirmation")),
                  expected);
        EXPECT_EQ(seen.buttonTexts.value(QMessageBox::Yes), QStringLiteral("Yes"));
        EXPECT_EQ(seen.buttonTexts.value(QMessageBox::No), QStringLiteral("No"));
        // Only Yes and No are expected on this box, each with its default text.
        EXPECT_EQ(seen.buttonTexts.size(), 2);
    }
}

} // namespace
} // namespace scrivo
