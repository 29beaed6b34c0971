// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/restart.h"

#include <QCoreApplication>
#include <QProcess>

namespace scrivo
{

void restartApplication(const QString& executablePath)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Started once the event loop has ended, so the new instance does not
    // meet this one's windows.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                     [executablePath] { QProcess::startDetached(executablePath, {}); });
    QCoreApplication::quit();
}

} // namespace scrivo
