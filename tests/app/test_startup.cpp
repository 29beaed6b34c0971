// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/datafolder.h"
#include "app/core/startup.h"
#include "support/test_support.h"
#include "unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scrivo;

namespace
{

// A fake application folder: what the build lays out beside the executable.
struct FakeInstall {
    QTemporaryDir root{QStringLiteral("/tmp/scrivo-startup-XXXXXX")};
    QString exeDir = root.filePath(QStringLiteral("app"));
    QString dataHome = root.filePath(QStringLiteral("home"));

    FakeInstall()
    {
        EXPECT_TRUE(test::writeFileBytes(
            exeDir + QStringLiteral("/tesseract/tessdata/English.traineddata"), "eng"));
        EXPECT_TRUE(test::writeFileBytes(
            exeDir + QStringLiteral("/tesseract/tessdata/osd.traineddata"), "osd"));
        QDir().mkpath(dataHome);
    }

    AppEnvironment environment() const
    {
        return {
            QCoreApplication::applicationFilePath(), exeDir, dataHome, QStringLiteral("en_US"), {}};
    }

    QString userFolder() const { return dataHome + QStringLiteral("/BRINDLE/Scrivo/"); }
};

// Root writes into read-only folders, so the read-only cases run in a child
// process that has dropped to an unprivileged user. The child reports
// through its exit code: 0 when every check held.
template <typename Body> void runUnprivileged(FakeInstall& install, Body body)
{
    if (geteuid() != 0) {
        chmod(QFile::encodeName(install.exeDir).constData(), 0555);
        EXPECT_EQ(body(), 0);
        chmod(QFile::encodeName(install.exeDir).constData(), 0755);
        return;
    }
    chmod(QFile::encodeName(install.root.path()).constData(), 0755);
    chown(QFile::encodeName(install.dataHome).constData(), test::kNobody, test::kNobody);
    test::expectUnprivileged(body);
}

} // namespace

TEST(Startup, WritableExecutableFolderIsTheDataFolder)
{
    FakeInstall install;
    auto context = startApplication(install.environment());

    EXPECT_EQ(context->dataFolder, install.exeDir + u'/');
    EXPECT_TRUE(context->isPortable());
    EXPECT_EQ(context->trainedDataFolder, install.exeDir + QStringLiteral("/tesseract/tessdata"));
    EXPECT_EQ(context->titleText, QStringLiteral("BRINDLE - Scrivo"));
    EXPECT_FALSE(QDir(install.userFolder()).exists()) << "portable mode must not copy data";

    context->setSettingsValue(QStringLiteral("Tessdata"), QStringLiteral("English"));
    EXPECT_TRUE(QFile::exists(install.exeDir + QStringLiteral("/settings.ini")));
}

TEST(Startup, ExecutableFolderGivenWithItsSlashStaysPortableAndKeepsItsData)
{
    FakeInstall install;
    AppEnvironment environment = install.environment();
    environment.executableDir += u'/';
    auto context = startApplication(environment);

    EXPECT_EQ(context->dataFolder, install.exeDir + u'/');
    EXPECT_TRUE(context->isPortable());
    EXPECT_EQ(test::readFileBytes(install.exeDir +
                                  QStringLiteral("/tesseract/tessdata/English.traineddata")),
              "eng");
}

TEST(Startup, CopyOntoTheSameFolderLeavesItsFilesAlone)
{
    FakeInstall install;
    const QString tessdata = install.exeDir + QStringLiteral("/tesseract/tessdata");
    QFile::link(install.exeDir, install.root.filePath(QStringLiteral("alias")));
    for (const QString& target :
         {tessdata, install.root.filePath(QStringLiteral("alias/tesseract/tessdata"))}) {
        copyTreeOverwriting(tessdata, target);
        EXPECT_EQ(test::readFileBytes(tessdata + QStringLiteral("/English.traineddata")), "eng")
            << qPrintable(target);
    }
}

TEST(Startup, StrayProbeFileForcesTheInstalledMode)
{
    FakeInstall install;
    EXPECT_TRUE(test::writeFileBytes(install.exeDir + QStringLiteral("/chk.tmp"), ""));
    auto context = startApplication(install.environment());

    EXPECT_EQ(context->dataFolder, install.userFolder());
    EXPECT_TRUE(QFile::exists(install.userFolder() +
                              QStringLiteral("tesseract/tessdata/English.traineddata")));
    EXPECT_TRUE(QFile::exists(install.exeDir + QStringLiteral("/chk.tmp")));
}

TEST(Startup, ReadOnlyExecutableFolderUsesPerUserFolderAndRestoresCopies)
{
    FakeInstall install;
    runUnprivileged(install, [&] {
        const QString copied =
            install.userFolder() + QStringLiteral("tesseract/tessdata/English.traineddata");
        if (IsFolderWritable(install.exeDir))
            return 1;
        auto first = startApplication(install.environment());
        if (first->dataFolder != install.userFolder())
            return 2;
        if (!QFile::exists(copied) ||
            !QFile::exists(install.userFolder() +
                           QStringLiteral("tesseract/tessdata/osd.traineddata")))
            return 3;
        QFile::remove(copied);
        auto second = startApplication(install.environment());
        if (!QFile::exists(copied))
            return 4;
        second->setSettingsValue(QStringLiteral("Multilingual"), QStringLiteral("ON"));
        if (!QFile::exists(install.userFolder() + QStringLiteral("settings.ini")))
            return 5;
        return 0;
    });
}

TEST(Startup, InstalledModeWithoutShippedTrainedDataStillStarts)
{
    FakeInstall install;
    QDir(install.exeDir + QStringLiteral("/tesseract")).removeRecursively();
    EXPECT_TRUE(test::writeFileBytes(install.exeDir + QStringLiteral("/chk.tmp"), ""));
    auto context = startApplication(install.environment());
    EXPECT_TRUE(QDir(context->trainedDataFolder).exists());
    EXPECT_NE(context->settings, nullptr);
}

TEST(Startup, DamagedSettingsFileGivesDefaultsAndIsKeptAside)
{
    FakeInstall install;
    const QByteArray damaged = "[Settings]\r\nTessdata=\xFF\xFE\r\n";
    EXPECT_TRUE(test::writeFileBytes(install.exeDir + QStringLiteral("/settings.ini"), damaged));
    auto context = startApplication(install.environment());
    EXPECT_EQ(context->settingsValue(QStringLiteral("Tessdata")), QString());
    EXPECT_EQ(context->settings->openProblem().kind, SettingsOpenProblem::Kind::MovedAside);
    EXPECT_EQ(test::readFileBytes(install.exeDir + QStringLiteral("/settings.ini.damaged")),
              damaged);
}

// Each context carries the maker's server its own executable folder names,
// so two applications started in one process never see each other's.
TEST(Startup, TwoContextsWithTheirOwnServerConfCoexist)
{
    FakeInstall mirror;
    FakeInstall loopback;
    FakeInstall plain;
    ASSERT_TRUE(test::writeFileBytes(mirror.exeDir + QStringLiteral("/server.conf"),
                                     "host=mirror.example\n"));
    ASSERT_TRUE(test::writeFileBytes(loopback.exeDir + QStringLiteral("/server.conf"),
                                     "# own test server\nhost=127.0.0.1\nport=8443\n"));
    const auto first = startApplication(mirror.environment());
    const auto second = startApplication(loopback.environment());
    const auto third = startApplication(plain.environment());
    EXPECT_EQ(first->makerServer.translationPageUrl().toString(),
              QStringLiteral("https://mirror.example/translation/"));
    EXPECT_EQ(second->makerServer.updateCheckUrl(WebScheme::Https).toString(),
              QStringLiteral("https://127.0.0.1:8443/php/check2.php"));
    EXPECT_TRUE(third->makerServer.isDefault());
    // Read once at start: a later change of the file reaches no running context.
    ASSERT_TRUE(test::writeFileBytes(mirror.exeDir + QStringLiteral("/server.conf"),
                                     "host=elsewhere.example\n"));
    EXPECT_EQ(first->makerServer.host(), QStringLiteral("mirror.example"));
}
