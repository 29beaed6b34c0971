// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/startup.h"
#include "app/ui/appform.h"
#include "app/ui/scrivoapplication.h"

#include <QTimer>

int main(int argc, char** argv)
{
    scrivo::ScrivoApplication app(argc, argv);
    scrivo::TAppForm window(scrivo::startApplication(scrivo::currentEnvironment()));
    window.show();
    window.showStartupNotice();
    // Opened from the event loop, so a file that cannot be opened reaches the
    // general error display as a failed drop does.
    const QStringList files = app.arguments().mid(1);
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.openStartFiles(files); });
    return app.exec();
}
