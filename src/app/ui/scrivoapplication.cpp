// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/scrivoapplication.h"

#include "common/core/error.h"

#include <QMessageBox>

namespace scrivo
{

ScrivoApplication::ScrivoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Scrivo"));
    setApplicationDisplayName(QStringLiteral("Scrivo"));
    setDesktopFileName(QStringLiteral("scrivo"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("scrivo")));
}

// Every event delivery passes through here, so an exception thrown in a handler or slot stops at
// these catches instead of leaving the event loop.
bool ScrivoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ScrivoError& error) {
        showError(error.message());
    } catch (const std::exception& error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    // Reached only after a caught exception; false reports the event as not handled.
    return false;
}

void ScrivoApplication::showError(const QString& message)
{
    // The active window, when there is one, parents the box so it sits over it; exec blocks until
    // Ok.
    QMessageBox box(QMessageBox::Critical, applicationDisplayName(), message, QMessageBox::Ok,
                    activeWindow());
    box.exec();
}

} // namespace scrivo
