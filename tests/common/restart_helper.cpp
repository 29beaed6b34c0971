// SPDX-License-Identifier: GPL-3.0-or-later
// Started by test_restart: the first run records itself and restarts through
// restartApplication; the restarted run records its arguments and ends.
#include "common/ui/restart.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QFile marker(qEnvironmentVariable("SCRIVO_RESTART_MARKER"));
    const bool first = !marker.exists();
    if (!marker.open(QIODevice::Append))
        return 2;
    marker.write(first ? QByteArray("first\n")
                       : QByteArray("second args=") + QByteArray::number(argc - 1) + "\n");
    marker.close();
    if (!first)
        return 0;
    QTimer::singleShot(0, &app,
                       [] { scrivo::restartApplication(QCoreApplication::applicationFilePath()); });
    return app.exec();
}
