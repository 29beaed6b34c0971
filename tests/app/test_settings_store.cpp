// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/settingkeys.h"
#include "app/core/settingsstore.h"
#include "common/core/error.h"
#include "support/test_support.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scrivo;

namespace
{

const QString S = settings::kSection;

} // namespace

TEST(SettingsStore, WritesBomCrLfAndOneLinePerKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    SettingsStore store(path);
    store.write(S, QStringLiteral("Tessdata"), QStringLiteral("Chinese (Simplified)"));
    store.write(S, QStringLiteral("Multilingual"), QStringLiteral("ON"));
    store.write(S, QStringLiteral("tessdata"), QStringLiteral("German")); // same key, other case

    EXPECT_EQ(test::readFileBytes(path),
              QByteArray("\xEF\xBB\xBF[Settings]\r\nTessdata=German\r\nMultilingual=ON\r\n"));
}

TEST(SettingsStore, ReadsCaseInsensitiveNamesAndVerbatimValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(test::writeFileBytes(
        path, "\xEF\xBB\xBF[settings]\r\nPDFENGINE=xpdf\r\nInitialDir=/home/a b=c\r\n"
              "Tessdata=First\r\nTessdata=Second\r\n"));
    SettingsStore store(path);
    EXPECT_EQ(store.read(S, QStringLiteral("PdfEngine")), QStringLiteral("xpdf"));
    EXPECT_EQ(store.read(S, QStringLiteral("initialdir")), QStringLiteral("/home/a b=c"));
    EXPECT_EQ(store.read(S, QStringLiteral("Tessdata")), QStringLiteral("First"));
    EXPECT_EQ(store.read(S, QStringLiteral("Missing")), QString());
}

TEST(SettingsStore, AcceptsLfLinesAndNoBom)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(test::writeFileBytes(path, "[Settings]\nLanguageFile=Fran\xC3\xA7"
                                           "ais.lang.txt\n"));
    SettingsStore store(path);
    EXPECT_EQ(store.read(S, QStringLiteral("LanguageFile")), QStringLiteral("Français.lang.txt"));
}

// One bad byte (a file cut inside a character, a stray Latin-1 letter) costs
// only its own line: the damaged file is moved aside without overwriting an
// earlier copy, and a fresh file holds every line that could be read.
TEST(SettingsStore, DamagedFileIsMovedAsideAndItsReadableLinesAreKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray damaged = "\xEF\xBB\xBF[Settings]\r\nTessdata=Fran\xE7"
                               "ais\r\nMultilingual=ON\r\nInitialDir=/home/\xC3";
    ASSERT_TRUE(test::writeFileBytes(path, damaged));
    ASSERT_TRUE(test::writeFileBytes(path + QStringLiteral(".damaged"), "earlier"));

    SettingsStore store(path);
    const SettingsOpenProblem& problem = store.openProblem();
    EXPECT_EQ(problem.kind, SettingsOpenProblem::Kind::MovedAside);
    EXPECT_EQ(problem.asidePath, path + QStringLiteral(".damaged-2"));
    EXPECT_EQ(test::readFileBytes(problem.asidePath), damaged);
    EXPECT_EQ(test::readFileBytes(path + QStringLiteral(".damaged")), "earlier");
    EXPECT_EQ(test::readFileBytes(path),
              QByteArray("\xEF\xBB\xBF[Settings]\r\nMultilingual=ON\r\n"));
    EXPECT_EQ(store.read(S, QStringLiteral("Tessdata")), QString());
    EXPECT_EQ(store.read(S, QStringLiteral("Multilingual")), QStringLiteral("ON"));
    const QString message = settingsProblemMessage(problem);
    EXPECT_TRUE(message.contains(path) && message.contains(problem.asidePath))
        << message.toStdString();
}

// Only the file's own byte-order mark is dropped: one that starts a later
// line is part of its key and survives a save.
TEST(SettingsStore, ByteOrderMarkOnALaterLineStaysInItsKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(test::writeFileBytes(path, "\xEF\xBB\xBF[Settings]\r\n\xEF\xBB\xBFKey=1\r\n"));
    const QString key = QChar(0xFEFF) + QStringLiteral("Key");
    SettingsStore(path).write(S, QStringLiteral("Other"), QStringLiteral("2"));
    const SettingsStore reopened(path);
    EXPECT_EQ(reopened.read(S, key), QStringLiteral("1"));
    EXPECT_EQ(reopened.read(S, QStringLiteral("Key")), QString());
}

TEST(SettingsStore, IntactFileReportsNoProblem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(test::writeFileBytes(path, "[Settings]\r\nTessdata=German\r\n"));
    SettingsStore store(path);
    EXPECT_EQ(store.openProblem().kind, SettingsOpenProblem::Kind::None);
    EXPECT_EQ(settingsProblemMessage(store.openProblem()), QString());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".damaged")));
}

// A file left by a run as another user (root) cannot be read: it stays as it
// is, the store starts with the defaults and never writes over it.
TEST(SettingsStore, UnreadableFileSurvivesAndIsNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray content = "\xEF\xBB\xBF[Settings]\r\nTessdata=German\r\n";
    ASSERT_TRUE(test::writeFileBytes(path, content));
    chmod(QFile::encodeName(path).constData(), 0);
    chmod(QFile::encodeName(dir.path()).constData(), 0777);

    test::expectUnprivileged([&] {
        SettingsStore store(path);
        if (store.openProblem().kind != SettingsOpenProblem::Kind::Unreadable)
            return 1;
        if (!store.read(S, QStringLiteral("Tessdata")).isEmpty())
            return 2;
        store.write(S, QStringLiteral("Multilingual"), QStringLiteral("ON"));
        if (store.read(S, QStringLiteral("Multilingual")) != QStringLiteral("ON"))
            return 3;
        const QString message = settingsProblemMessage(store.openProblem());
        if (!message.contains(path) || !message.contains(store.openProblem().reason))
            return 4;
        return 0;
    });
    chmod(QFile::encodeName(path).constData(), 0600);
    EXPECT_EQ(test::readFileBytes(path), content);
}

// Every key is found through an index: loading many distinct keys examines
// each a fixed number of times, where a scan of the keys read so far made
// start-up quadratic (50,000 keys took most of a minute).
TEST(SettingsStore, ManyKeysLoadInLinearTime)
{
    constexpr int kKeys = 50000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QByteArray content = "[Settings]\r\n";
    for (int i = 0; i < kKeys; ++i)
        content += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i * 7) + "\r\n";
    ASSERT_TRUE(test::writeFileBytes(path, content));

    SettingsStore store(path);
    EXPECT_LE(store.lookupProbes(), 2 * kKeys + 10);
    for (int i : {0, kKeys / 2, kKeys - 1})
        EXPECT_EQ(store.read(S, QStringLiteral("KEY%1").arg(i)), QString::number(i * 7));
}

// A flush into a full file system must fail loudly and leave the last good
// file in place; a tiny tmpfs stands in for the full disk.
TEST(SettingsStore, FailedFlushIsReportedAndKeepsPreviousFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(mountPoint);
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=16k"), QStringLiteral("tmpfs"), mountPoint}) != 0)
        GTEST_SKIP() << "tmpfs mount not permitted here";

    const QString path = mountPoint + QStringLiteral("/settings.ini");
    {
        SettingsStore store(path);
        store.write(S, QStringLiteral("Tessdata"), QStringLiteral("German"));
        const QByteArray good = test::readFileBytes(path);

        // Fill the disk, then flush a value too big for what is left.
        QFile filler(mountPoint + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(1024, 'x')) > 0 && filler.flush()) {
        }
        filler.close();

        EXPECT_THROW(store.write(S, QStringLiteral("InitialDir"), QString(8192, u'x')),
                     ScrivoError);
        EXPECT_EQ(test::readFileBytes(path), good);
        EXPECT_EQ(store.read(S, QStringLiteral("InitialDir")), QString(8192, u'x'));
    }
    QProcess::execute(QStringLiteral("umount"), {mountPoint});
}

TEST(SettingKeys, OnlyExactValuesChangeTheDefaults)
{
    struct Case {
        const char* value;
        bool on;     // "ON" switches on, default off
        bool notOff; // "OFF" switches off, default on
        const char* pdf;
    };
    const Case cases[] = {
        {"ON", true, true, "PDFium"},    {"on", false, true, "PDFium"},
        {"OFF", false, false, "PDFium"}, {"off", false, true, "PDFium"},
        {"", false, true, "PDFium"},     {"Xpdf", false, true, "Xpdf"},
        {"xpdf", false, true, "PDFium"}, {"PDFium", false, true, "PDFium"},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(settings::isOn(value), c.on) << c.value;
        EXPECT_EQ(settings::isNotOff(value), c.notOff) << c.value;
        EXPECT_EQ(settings::pdfEngineFrom(value), QString::fromUtf8(c.pdf)) << c.value;
    }
}
