// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/startup.h"

#include "app/core/datafolder.h"
#include "app/core/settingkeys.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "common/core/versioninfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace scrivo
{
namespace
{

// The executable always carries its version record; should it be stripped
// anyway, the start goes on with the names this build was made with rather
// than stopping half way.
void readVersion(AppContext& context)
{
    try {
        const TEXEVersionData data = ReadEXEVersionData(context.environment.executablePath);
        const FileVersionNumber number = ReadFileVersion(context.environment.executablePath);
        context.companyName = data.CompanyName;
        context.productName = data.ProductName;
        context.versionText = QStringLiteral("%1.%2").arg(number.major).arg(number.minor);
    } catch (const ScrivoError&) {
        context.companyName = QStringLiteral(SCRIVO_COMPANY_NAME);
        context.productName = QStringLiteral(SCRIVO_PRODUCT_NAME);
        context.versionText = QStringLiteral(SCRIVO_VERSION_TEXT);
    }
}

void prepareTrainedData(AppContext& context)
{
    const QString tessdataSubdir = QStringLiteral("tesseract/tessdata");
    context.trainedDataFolder = context.dataFolder + tessdataSubdir;
    QDir().mkpath(context.trainedDataFolder);
    // In installed mode the shipped languages are copied at every start, so
    // a shipped file the user damaged or deleted comes back.
    if (!context.isPortable()) {
        const QString installed = context.environment.executableDir + u'/' + tessdataSubdir;
        if (QDir(installed).exists())
            copyTreeOverwriting(installed, context.trainedDataFolder);
    }
}

} // namespace

bool AppContext::isPortable() const
{
    // Both sides end in "/": an executable folder given with its slash must
    // not look like installed mode, whose copy would then run onto itself.
    return dataFolder == withTrailingSlash(environment.executableDir);
}

QString AppContext::settingsValue(const QString& key) const
{
    return settings->read(settings::kSection, key);
}

void AppContext::setSettingsValue(const QString& key, const QString& value)
{
    settings->write(settings::kSection, key, value);
}

std::unique_ptr<AppContext> startApplication(const AppEnvironment& environment)
{
    auto context = std::make_unique<AppContext>();
    context->environment = environment;
    readVersion(*context);
    context->titleText = context->companyName + QStringLiteral(" - ") + context->productName;
    context->dataFolder = chooseDataFolder(environment.executableDir, environment.dataHome,
                                           context->companyName, context->productName);
    prepareTrainedData(*context);
    context->settings = std::make_unique<SettingsStore>(context->dataFolder + u"settings.ini");
    context->makerServer = MakerServer::fromConfigFile(
        environment.executableDir + QStringLiteral("/server.conf"), environment.executableDir);
    LoadLanguageFile(environment.executableDir, context->settingsValue(settings::kLanguageFile),
                     environment.uiLocaleName);
    return context;
}

AppEnvironment currentEnvironment()
{
    AppEnvironment environment;
    environment.executablePath = QCoreApplication::applicationFilePath();
    environment.executableDir = QCoreApplication::applicationDirPath();
    environment.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    environment.uiLocaleName = QLocale::system().name();
    environment.configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return environment;
}

} // namespace scrivo
