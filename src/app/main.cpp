#include "app/core/startup.h"
#include "app/ui/appform.h"
#include "app/ui/scrivoapplication.h"

int main(int argc, char** argv)
{
    scrivo::ScrivoApplication app(argc, argv);
    scrivo::TAppForm window(scrivo::startApplication(scrivo::currentEnvironment()));
    window.show();
    window.showStartupNotice();
    return app.exec();
}
