// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/confirmdialog.h"

#include "common/core/translation.h"

#include <QPushButton>

namespace scrivo
{
namespace
{

// The order in which buttonTexts are handed out, one text per button present; this list has 18
// buttons.
constexpr QMessageBox::StandardButton kButtonOrder[] = {
    QMessageBox::Yes,     QMessageBox::No,      QMessageBox::Ok,
    QMessageBox::Cancel,  QMessageBox::Abort,   QMessageBox::Retry,
    QMessageBox::Ignore,  QMessageBox::NoToAll, QMessageBox::YesToAll,
    QMessageBox::Help,    QMessageBox::Close,   QMessageBox::Save,
    QMessageBox::SaveAll, QMessageBox::Open,    QMessageBox::Discard,
    QMessageBox::Apply,   QMessageBox::Reset,   QMessageBox::RestoreDefaults};

} // namespace

int ShowConfirmDialog(QWidget* parent, const QString& message, QMessageBox::Icon kind,
                      QMessageBox::StandardButtons buttons, const QString& caption,
                      const QStringList& buttonTexts)
{
    QMessageBox box(kind, caption, message, buttons, parent);
    qsizetype next = 0;
    // Buttons the dialog lacks are skipped without using up a text. For Ok|Cancel with {"A","B"},
    // Ok gets "A" and Cancel gets "B".
    for (const QMessageBox::StandardButton which : kButtonOrder) {
        QAbstractButton* button = box.button(which);
        if (!button)
            continue;
        if (next < buttonTexts.size())
            button->setText(buttonTexts.at(next++));
    }
    box.exec();
    // When no button was clicked, clickedButton is null and QMessageBox::NoButton is returned.
    return box.standardButton(box.clickedButton());
}

bool ShowConfirmDialog(QWidget* parent, const QString& message, const QString& caption)
{
    const int answer = ShowConfirmDialog(
        parent, message, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, caption,
        {TranslateText(QStringLiteral("Yes")), TranslateText(QStringLiteral("No"))});
    // Any answer other than Yes, including a dialog closed without a button, counts as No.
    return answer == QMessageBox::Yes;
}

} // namespace scrivo
