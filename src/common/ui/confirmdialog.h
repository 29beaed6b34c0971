// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QStringList>

namespace scrivo
{

// The standard message dialog for message, kind and buttons, with caption as
// its title. Its push buttons get buttonTexts one by one in the dialog's own
// order (Yes, No, OK, Cancel, Abort, Retry, Ignore, No to All, Yes to All,
// Help, Close); buttons beyond the list keep their text. Shown modally;
// returns the QMessageBox::StandardButton pressed.
int ShowConfirmDialog(QWidget* parent, const QString& message, QMessageBox::Icon kind,
                      QMessageBox::StandardButtons buttons, const QString& caption,
                      const QStringList& buttonTexts);

// The usual Yes/No question: confirmation icon, the translated "Yes" and
// "No"; true when the answer is Yes. Callers pass message and caption
// already translated.
bool ShowConfirmDialog(QWidget* parent, const QString& message, const QString& caption);

} // namespace scrivo
