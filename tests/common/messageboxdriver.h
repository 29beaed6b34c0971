// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace scrivo::test
{

// Waits for the next modal message box, lets inspect look at it, then
// presses answer. Call before the code that opens the box.
inline void answerNextMessageBox(QMessageBox::StandardButton answer,
                                 std::function<void(QMessageBox&)> inspect = {})
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box already answered may still be on its way out.
        if (!box || !box->isVisible() || box->property("scrivoAnswered").toBool())
            return;
        box->setProperty("scrivoAnswered", true);
        timer->stop();
        timer->deleteLater();
        if (inspect)
            inspect(*box);
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->reject();
    });
    timer->start();
}

} // namespace scrivo::test
