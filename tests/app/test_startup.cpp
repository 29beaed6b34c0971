// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/datafolder.h"
#include "app/core/startup.h"
#include "support/test_support.h"
#include "unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

namespace
{

// Every file and folder under root, relative to it.
QStringList treeListing(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// Starts the application folder of install in a child process whose HOME is
// home (no XDG_DATA_HOME), as a user of an installed copy does, expects the
// key "Tessdata" to hold before and then stores value there.
void startAsUserWithHome(const FakeInstall& install, const QString& home, const QString& before,
                         const QString& value)
{
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A real user's process: the data home is the user's own, not the
        // private one Qt's test mode puts under HOME.
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("XDG_DATA_HOME");
        AppEnvironment environment = currentEnvironment();
        environment.executableDir = install.exeDir;
        auto context = startApplication(environment);
        const bool expected = context->settingsValue(QStringLiteral("Tessdata")) == before;
        context->setSettingsValue(QStringLiteral("Tessdata"), value);
        _exit(expected ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the settings found at start were not this user's";
}

} // namespace

// The data folder as each kind of application folder gets it: a build
// folder keeps its data, an installed one (marked, or with a stray probe
// file) sends everything to the per-user folder.
TEST(Startup, DataFolderFollowsTheKindOfApplicationFolder)
{
    struct Case {
        const char* name;
        const char* extraFile; // laid beside the executable, or nullptr
        bool portable;
    };
    const Case cases[] = {
        {"build folder", nullptr, true},
        {"install mark", kInstalledMarkName, false},
        {"stray probe file", "chk.tmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstall install;
        if (c.extraFile) {
            ASSERT_TRUE(
                test::writeFileBytes(install.exeDir + u'/' + QLatin1String(c.extraFile), ""));
        }
        EXPECT_EQ(IsInstalledFolder(install.exeDir),
                  c.extraFile && QLatin1String(c.extraFile) == QLatin1String(kInstalledMarkName));
        auto context = startApplication(install.environment());
        EXPECT_EQ(context->isPortable(), c.portable);
        EXPECT_EQ(context->dataFolder, c.portable ? install.exeDir + u'/' : install.userFolder());
    }
}

// An installed application folder its user may write into (root, or a
// package unpacked into a private root) is left exactly as installed, and
// every user, told apart by HOME, keeps settings and languages of their own.
TEST(Startup, InstalledFolderStaysUntouchedAndEachHomeHasItsOwnSettings)
{
    FakeInstall install;
    ASSERT_TRUE(test::writeFileBytes(install.exeDir + u'/' + QLatin1String(kInstalledMarkName),
                                     "installed\n"));
    const QStringList installed = treeListing(install.exeDir);
    const QString firstHome = install.root.filePath(QStringLiteral("first"));
    const QString secondHome = install.root.filePath(QStringLiteral("second"));

    startAsUserWithHome(install, firstHome, {}, QStringLiteral("English"));
    startAsUserWithHome(install, secondHome, {}, QStringLiteral("German"));
    startAsUserWithHome(install, firstHome, QStringLiteral("English"), QStringLiteral("English"));
    EXPECT_EQ(treeListing(install.exeDir), installed);

    const QString userPart = QStringLiteral("/.local/share/BRINDLE/Scrivo/");
    for (const auto& [home, value] : {std::pair{firstHome, "English"}, {secondHome, "German"}}) {
        SCOPED_TRACE(qPrintable(home));
        EXPECT_TRUE(test::readFileBytes(home + userPart + QStringLiteral("settings.ini"))
                        .contains(QByteArray("Tessdata=").append(value)));
        EXPECT_EQ(test::readFileBytes(home + userPart +
                                      QStringLiteral("tesseract/tessdata/English.traineddata")),
                  "eng");
    }
}
