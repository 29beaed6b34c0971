// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/startfiles.h"
#include "app/core/startup.h"
#include "app/ui/appform.h"
#include "app/ui/scrivoapplication.h"
#include "capture/core/instancechannel.h"

#include <QStandardPaths>
#include <QTimer>

int main(int argc, char** argv)
{
    scrivo::ScrivoApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const scrivo::StartFiles start = scrivo::startFilesFromArguments(arguments);
    // A start without files is the running window's to answer: it comes
    // forward (and reads from the screen for "--read-screen").
    scrivo::InstanceChannel channel(scrivo::instanceChannelName(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        QCoreApplication::applicationDirPath()));
    if (start.forRunningInstance() &&
        channel.forward(start.readScreen ? scrivo::InstanceRequest::ReadScreen
                                         : scrivo::InstanceRequest::Raise))
        return 0;
    scrivo::TAppForm window(scrivo::startApplication(scrivo::currentEnvironment()));
    channel.listen();
    QObject::connect(&channel, &scrivo::InstanceChannel::requested, &window,
                     &scrivo::TAppForm::answerInstanceRequest);
    window.show();
    window.showStartupNotice();
    // Opened from the event loop, so a file that cannot be opened reaches the
    // general error display as a failed drop does.
    if (!arguments.isEmpty())
        QTimer::singleShot(0, &window, [&window, arguments] { window.openStartFiles(arguments); });
    return app.exec();
}
