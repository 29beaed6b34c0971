// SPDX-License-Identifier: GPL-3.0-or-later
// The update check's pieces that need no server: tagged lines, answers,
// the version rule, the update store and what is said about the system.
#include "common/qtprint.h"
#include "maker/core/systeminfo.h"
#include "maker/core/updatecheck.h"
#include "maker/core/updatestore.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// A value is returned only when the whole line is "<tag>value</tag>" with nothing before or after.
// The tag argument is lower-cased while the line is compared as given, so "<Result>" gives
// nothing. With nested tags the outer pair is taken and the inner one is kept as the value. An
// empty tag or a line too short for both tags gives "".
TEST(ReadTagTest, TakesTheValueOnlyOutOfAnExactlyTaggedLine)
{
    const struct {
        const char* line;
        const char* tag;
        const char* value;
    } cases[] = {
        {"<version>2.10</version>", "version", "2.10"},
        {"<version>2.10</version>", "VERSION", "2.10"}, // the tag is lower-cased
        {"<url>https://x.example/a?b=1</url>", "url", "https://x.example/a?b=1"},
        {"<result></result>", "result", ""},
        {"<result>0</result>", "result", "0"},
        {"<result><result>1</result></result>", "result", "<result>1</result>"},
        {" <result>0</result>", "result", ""}, // nothing before
        {"<result>0</result> ", "result", ""}, // nothing after
        {"<Result>0</Result>", "result", ""},  // case-sensitive comparison
        {"<result>0</resul>", "result", ""},
        {"<result>0", "result", ""},
        {"", "result", ""},
        {"<>x</>", "", ""},
        {"<a>", "a", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTag(QString::fromUtf8(c.line), QString::fromUtf8(c.tag)),
                  QString::fromUtf8(c.value))
            << c.line << " / " << c.tag;
}

// Line positions matter: version first, url second, result fourth, and important sixth. A result
// on the third line is therefore invalid. \n, \r\n and a lone \r all end lines. The result must be
// exactly 0 or 1, and every invalid answer leaves all fields empty.
TEST(UpdateAnswerTest, NeedsAResultLineOfZeroOrOne)
{
    const struct {
        const char* text;
        bool valid;
        const char* version;
        const char* url;
        const char* important;
    } cases[] = {
        {"<version>2.10</version>\n<url>https://d.example/</url>\nx\n<result>1</result>\n", true,
         "2.10", "https://d.example/", ""},
        {"<version>3.0</version>\r\n<url>u</url>\r\n\r\n<result>0</result>\r\n\r\n"
         "<important>Read this</important>\r\n",
         true, "3.0", "u", "Read this"},
        {"<version>3.0</version>\r<url>u</url>\r\r<result>0</result>", true, "3.0", "u", ""},
        // three lines only: the result line is missing
        {"<version>3.0</version>\n<url>u</url>\n<result>1</result>\n", false, "", "", ""},
        {"<version>3.0</version>\n<url>u</url>\n\n<result>2</result>\n", false, "", "", ""},
        {"<version>3.0</version>\n<url>u</url>\n\n<result></result>\n", false, "", "", ""},
        {"ERROR: database\n<url>u</url>\n\n<result>1</result>\n", false, "", "", ""},
        {"\x01\xff\xfe garbage \x00\n\n\n\n", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        const UpdateAnswer answer = parseUpdateAnswer(QString::fromUtf8(c.text));
        EXPECT_EQ(answer.valid, c.valid) << c.text;
        EXPECT_EQ(answer.version, QString::fromUtf8(c.version)) << c.text;
        EXPECT_EQ(answer.url, QString::fromUtf8(c.url)) << c.text;
        EXPECT_EQ(answer.important, QString::fromUtf8(c.important)) << c.text;
    }
}

// Any other numeric version is offered, including an older one (2.5 against 2.6) or one with more
// parts (1.2.3 against 1.2). An equal version is not offered, and neither are non-numeric ones
// such as "2.6b", ".." or the empty string.
TEST(UpdateAnswerTest, OffersAnyOtherNumericVersion)
{
    const struct {
        const char* server;
        const char* running;
        bool offered;
    } cases[] = {
        {"2.10", "2.9", true}, {"2.5", "2.6", true}, {"2.6", "2.6", false}, {"2.6b", "2.5", false},
        {"", "2.5", false},    {"3", "2.5", true},   {"..", "2.5", false},  {"1.2.3", "1.2", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOfferedVersion(QString::fromUtf8(c.server), QString::fromUtf8(c.running)),
                  c.offered)
            << c.server << " vs " << c.running;
}

// pathFor joins the base folder, the two names and update.ini. A fresh store gives 1, 0 and empty
// strings. The inner block destroys the first store before the bytes are read, because the checks
// need its writes on disk by then. The URL keeps its "&" and non-ASCII character through the round
// trip, although its text is not found in the file bytes.
TEST(UpdateStoreTest, GivesDefaultsAndKeepsWhatIsWritten)
{
    QTemporaryDir dir;
    const QString path =
        UpdateStore::pathFor(dir.path(), QStringLiteral("BRINDLE"), QStringLiteral("Scrivo"));
    EXPECT_EQ(path, dir.path() + QStringLiteral("/BRINDLE/Scrivo/update.ini"));
    {
        UpdateStore store(path);
        EXPECT_EQ(store.showUpdate(), 1);
        EXPECT_EQ(store.lastUpdateCheck(), QString());
        EXPECT_EQ(store.lastUpdateCheckCount(), 0);
        EXPECT_EQ(store.currentUrl(), QString());
        store.setShowUpdate(0);
        store.setLastUpdateCheck(QStringLiteral("12/13/26"), 4);
        store.setCurrentVersion(QStringLiteral("2.10"));
        store.setCurrentUrl(QStringLiteral("https://d.example/get?x=1&y=ü"));
    }
    const QByteArray bytes = test::readFileBytes(path);
    EXPECT_FALSE(bytes.contains("d.example")) << "the address is stored scrambled";
    UpdateStore reopened(path);
    EXPECT_EQ(reopened.showUpdate(), 0);
    EXPECT_EQ(reopened.lastUpdateCheck(), QStringLiteral("12/13/26"));
    EXPECT_EQ(reopened.lastUpdateCheckCount(), 4);
    EXPECT_EQ(reopened.currentVersion(), QStringLiteral("2.10"));
    EXPECT_EQ(reopened.currentUrl(), QStringLiteral("https://d.example/get?x=1&y=ü"));
}

// A non-numeric ShowUpdate or count falls back to 1 or 0, and an undecodable CurrentURL to empty.
// An empty path throws. pathFor with an empty base gives an empty path rather than a relative one.
TEST(UpdateStoreTest, UnreadableValuesGiveTheirDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("update.ini"));
    ASSERT_TRUE(test::writeFileBytes(path, "[Settings]\nShowUpdate=yes\nLastUpdateCheckCount=x\n"
                                           "CurrentURL=%%%not base64\n"));
    UpdateStore store(path);
    EXPECT_EQ(store.showUpdate(), 1);
    EXPECT_EQ(store.lastUpdateCheckCount(), 0);
    EXPECT_EQ(store.currentUrl(), QString());
    EXPECT_THROW(UpdateStore{QString()}, std::exception);
    EXPECT_EQ(UpdateStore::pathFor(QString(), QStringLiteral("B"), QStringLiteral("S")), QString());
}

// PRETTY_NAME is preferred over NAME, with double or single quotes removed. "Version N, " appears
// only when VERSION_ID is present, and empty text falls back to "Linux". The live call is checked
// only for its ending, since the real system varies.
TEST(SystemInfoTest, DescribesTheSystemInOneLine)
{
    const struct {
        const char* osRelease;
        bool is64;
        const char* expected;
    } cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
         "VERSION_ID=\"12\"\n",
         true,
         "Debian GNU/Linux 12 (bookworm) (Version 12, OS Build 6.1.0-18-amd64, 64-bit Edition)"},
        {"NAME=Arch\nPRETTY_NAME='Arch Linux'\n", false,
         "Arch Linux (OS Build 6.1.0-18-amd64, 32-bit Edition)"},
        {"NAME=Plain\n", true, "Plain (OS Build 6.1.0-18-amd64, 64-bit Edition)"},
        {"", true, "Linux (OS Build 6.1.0-18-amd64, 64-bit Edition)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeOperatingSystem(QString::fromUtf8(c.osRelease),
                                          QStringLiteral("6.1.0-18-amd64"), c.is64),
                  QString::fromUtf8(c.expected));
    EXPECT_TRUE(currentOperatingSystem().contains(QStringLiteral("-bit Edition)")));
}

// An underscore becomes a hyphen, while "C" and the empty locale give "xx".
TEST(SystemInfoTest, NamesTheLocaleAsLanguageAndRegion)
{
    EXPECT_EQ(localeTag(QStringLiteral("en_US")), QStringLiteral("en-US"));
    EXPECT_EQ(localeTag(QStringLiteral("de")), QStringLiteral("de"));
    EXPECT_EQ(localeTag(QStringLiteral("C")), QStringLiteral("xx"));
    EXPECT_EQ(localeTag(QString()), QStringLiteral("xx"));
}

// The result has the 36-character 8-4-4-4-12 layout with '4' at the version position and is the
// same on every call. It does not contain the id's opening characters, and a changed last
// character changes it. Empty input, non-hex text and a 30-character id give an empty string, as
// does a missing file. The file holding the same bytes gives the same value.
TEST(SystemInfoTest, MachineGuidIsDerivedNeverTheMachineIdItself)
{
    const QByteArray id = "4c4c4544004a3510804cb8c04f4b3232\n";
    const QString guid = applicationMachineGuid(id);
    EXPECT_EQ(guid.size(), 36);
    EXPECT_EQ(guid, applicationMachineGuid(id)) << "stable across runs";
    EXPECT_EQ(guid.at(14), u'4');
    EXPECT_FALSE(guid.contains(QStringLiteral("4c4c4544")));
    EXPECT_NE(guid, applicationMachineGuid("4c4c4544004a3510804cb8c04f4b3233"));
    for (const QByteArray& bad : {QByteArray(), QByteArray("not hex at all, not hex at all!!"),
                                  QByteArray("4c4c4544004a3510804cb8c04f4b32")})
        EXPECT_EQ(applicationMachineGuid(bad), QString()) << bad.constData();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("machine-id"));
    EXPECT_EQ(applicationMachineGuidFromFile(path), QString()) << "missing file";
    ASSERT_TRUE(test::writeFileBytes(path, id));
    EXPECT_EQ(applicationMachineGuidFromFile(path), guid);
}

} // namespace
} // namespace scrivo
