#include "app/core/settingkeys.h"
#include "app/core/settingsstore.h"
#include "common/core/error.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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

TEST(SettingsStore, FileThatIsNotUtf8IsDeletedAndStoreStartsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(test::writeFileBytes(path, "[Settings]\r\nTessdata=Fran\xE7"
                                           "ais\r\n"));
    SettingsStore store(path);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(store.read(S, QStringLiteral("Tessdata")), QString());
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
