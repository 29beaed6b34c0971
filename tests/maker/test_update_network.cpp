// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against a real HTTPS server on 127.0.0.1.
#include "common/core/formpost.h"
#include "common/qtprint.h"
#include "maker/core/updatecheck.h"
#include "maker/core/updatestore.h"
#include "support/httpstestserver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using test::HttpsTestServer;
using test::ScriptedAnswer;

QByteArray answerNaming(const QByteArray& version, const QByteArray& important = {})
{
    // Every answer built here carries the same download link and a result flag of 1. The version
    // and announcement go in as raw bytes, so a caller can put in non-UTF-8 text or a very long
    // announcement. The CRLF lines and blank lines set the layout against which the "three lines"
    // and "ERROR" cases below count as invalid.
    return "<version>" + version +
           "</version>\r\n<url>https://d.example/get/</url>\r\n\r\n"
           "<result>1</result>\r\n\r\n<important>" +
           important + "</important>\r\n";
}

// name=value pairs of a form body, in order, decoded.
QList<QPair<QString, QString>> formPairs(const QByteArray& body)
{
    QList<QPair<QString, QString>> pairs;
    for (const QByteArray& part : body.split('&')) {
        // indexOf gives the first '=' only, so an '=' inside a value stays in the value. A part
        // without '=' gets -1, so left(-1) and mid(0) both give the whole part.
        const qsizetype equals = part.indexOf('=');
        // '+' becomes a space before percent-decoding, so a literal plus sent as %2B survives as
        // '+'. Pairs are appended in split order, which lets the test compare the field order.
        pairs.append({QUrl::fromPercentEncoding(part.left(equals)),
                      QUrl::fromPercentEncoding(part.mid(equals + 1).replace('+', ' '))});
    }
    return pairs;
}

// A check of server's answers with a store in dir.
UpdateCheckRequest requestTo(const HttpsTestServer& server, const QTemporaryDir& dir)
{
    // Gives a request aimed at the given server that accepts its certificate through extraCaFile.
    // The today field only needs to be some text, since the daily count compares date texts rather
    // than parsing them.
    UpdateCheckRequest request;
    request.version = QStringLiteral("1.0");
    request.today = QStringLiteral("today");
    request.storePath = dir.filePath(QStringLiteral("update.ini"));
    request.url = server.url("/php/check2.php");
    request.extraCaFile = server.caFile();
    return request;
}

// Each test gets a fresh server that answers "2.10" and its own temporary folder. The update store
// therefore starts empty in every test, and request counts start at zero.
class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The answer "2.10" against the running "2.9" is newer only under a per-part numeric
        // compare. As plain text, "2.10" sorts before "2.9".
        server.answer("/php/check2.php", ScriptedAnswer::ok(answerNaming("2.10")));
        request.appName = QStringLiteral("BRINDLE - Scrivo");
        request.version = QStringLiteral("2.9");
        request.os = QStringLiteral("Debian GNU/Linux 12 (bookworm) (Version 12, OS Build 6.1, "
                                    "64-bit Edition)");
        request.locale = QStringLiteral("en-US");
        request.guid = QStringLiteral("0f4a7c4e-1d2b-4c3a-9e8f-7a6b5c4d3e2f");
        request.today = QStringLiteral("12/13/26");
        // The folders above update.ini do not exist in the fresh temporary directory. A test that
        // reads the store back after a check relies on the check writing this nested path.
        request.storePath = m_dir.filePath(QStringLiteral("BRINDLE/Scrivo/update.ini"));
        request.url = server.url("/php/check2.php");
        request.extraCaFile = server.caFile();
    }
    // Builds a new UpdateStore over the same file on each call, so an assertion reads the file
    // rather than an object kept between calls.
    UpdateStore store() const { return UpdateStore(request.storePath); }
    // Places the next check at a chosen start of a given day. For example, storeDay(today, 3)
    // makes the next check the fourth of the day.
    void storeDay(const QString& date, int count) { store().setLastUpdateCheck(date, count); }
    // Counts the requests the server recorded, that is, the checks that actually got an answer
    // sent to them.
    int requestCount() const { return int(server.requests().size()); }

    HttpsTestServer server;
    UpdateCheckRequest request;

private:
    QTemporaryDir m_dir;
};

// First check of the day with a newer version. The menu and the notice are both on, and the store
// keeps the version, the link, today's date text and a count of 1.
TEST_F(UpdateCheckTest, NewerVersionShowsTheNoticeAndIsStored)
{
    const UpdateCheckResult result = CheckNow(request);
    EXPECT_TRUE(result.enableMenu);
    EXPECT_TRUE(result.showNotice);
    EXPECT_EQ(result.serverVersion, QStringLiteral("2.10"));
    EXPECT_EQ(result.downloadUrl, QStringLiteral("https://d.example/get/"));
    EXPECT_EQ(result.announcement, QString());
    EXPECT_EQ(store().currentVersion(), QStringLiteral("2.10"));
    EXPECT_EQ(store().currentUrl(), QStringLiteral("https://d.example/get/"));
    EXPECT_EQ(store().lastUpdateCheck(), QStringLiteral("12/13/26"));
    EXPECT_EQ(store().lastUpdateCheckCount(), 1);
}

TEST_F(UpdateCheckTest, SendsTheFieldsInOrderOverHttpsWithConnectionClose)
{
    CheckNow(request);
    // Exactly one request per check, so a check never retries against the same server.
    ASSERT_EQ(requestCount(), 1);
    const test::RecordedRequest sent = server.requests().front();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.path(), QByteArray("/php/check2.php"));
    EXPECT_EQ(sent.header("Connection").toLower(), QByteArray("close"));
    EXPECT_TRUE(sent.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    QStringList names;
    QStringList values;
    for (const auto& [name, value] : formPairs(sent.body)) {
        names << name;
        values << value;
    }
    // The names and the values are compared as ordered lists. A field moved to another place fails
    // even if every name and value is present. The locale travels under the name "local".
    EXPECT_EQ(names, (QStringList{QStringLiteral("cmd"), QStringLiteral("appname"),
                                  QStringLiteral("version"), QStringLiteral("os"),
                                  QStringLiteral("local"), QStringLiteral("guid")}));
    EXPECT_EQ(values, (QStringList{QStringLiteral("check"), request.appName, request.version,
                                   request.os, request.locale, request.guid}));
}

// The cases show the rule. A differing version gives a notice, even an older one (2.5 against
// 2.6). An equal version gives none. A version with a non-digit part ("2.6b") gives none. The menu
// stays enabled in every case.
TEST_F(UpdateCheckTest, VersionRuleDecidesTheNotice)
{
    const struct {
        const char* server;
        const char* running;
        bool notice;
    } cases[] = {
        {"2.10", "2.9", true}, {"2.5", "2.6", true}, {"2.6", "2.6", false}, {"2.6b", "2.5", false}};
    for (const auto& c : cases) {
        // Sets the day to another date text with count 0 before each round. Without this, the
        // rounds would pile up on one day and reach the limit that withholds the notice.
        storeDay(QStringLiteral("earlier"), 0);
        server.answer("/php/check2.php", ScriptedAnswer::ok(answerNaming(c.server)));
        request.version = QString::fromLatin1(c.running);
        const UpdateCheckResult result = CheckNow(request);
        EXPECT_TRUE(result.enableMenu) << c.server;
        EXPECT_EQ(result.showNotice, c.notice) << c.server << " vs " << c.running;
    }
}

TEST_F(UpdateCheckTest, DailyLimits)
{
    // ShowUpdate 0: nothing is sent, the item is usable and unchecked.
    store().setShowUpdate(0);
    // With ShowUpdate at 0, nothing reaches the server. The result still reports showUpdate 0 and
    // an enabled menu.
    UpdateCheckResult result = CheckNow(request);
    EXPECT_EQ(requestCount(), 0);
    EXPECT_TRUE(result.enableMenu);
    EXPECT_EQ(result.showUpdate, 0);
    EXPECT_FALSE(result.showNotice);
    store().setShowUpdate(1);

    // The fourth start of the day asks, but shows no notice.
    storeDay(request.today, 3);
    // Count 3 on today's date makes this the fourth check. It is sent and the count rises to 4,
    // but the notice is withheld.
    result = CheckNow(request);
    EXPECT_EQ(requestCount(), 1);
    EXPECT_TRUE(result.enableMenu);
    EXPECT_FALSE(result.showNotice);
    EXPECT_EQ(store().lastUpdateCheckCount(), 4);

    // The sixth start sends nothing.
    storeDay(request.today, 5);
    // Count 5 makes this the sixth check. The request count stays at 1 and the stored count stays
    // at 5, so checks past the fifth are neither sent nor counted.
    result = CheckNow(request);
    EXPECT_EQ(requestCount(), 1);
    EXPECT_TRUE(result.enableMenu);
    EXPECT_EQ(result.showUpdate, 1);
    EXPECT_EQ(store().lastUpdateCheckCount(), 5);

    // Another date text (a changed date format too) is a new day.
    storeDay(QStringLiteral("13.12.26"), 5);
    // Any date text unequal to request.today restarts the day. The check is sent and shows its
    // notice, and the date and count become today's and 1.
    result = CheckNow(request);
    EXPECT_EQ(requestCount(), 2);
    EXPECT_TRUE(result.showNotice);
    EXPECT_EQ(store().lastUpdateCheck(), request.today);
    EXPECT_EQ(store().lastUpdateCheckCount(), 1);
}

TEST_F(UpdateCheckTest, InvalidAnswersEndAsAFailedCheckThatStillCounts)
{
    // The length is given explicitly because the data starts with a zero byte, which would end a
    // plain C string at once.
    ScriptedAnswer garbage = ScriptedAnswer::ok(QByteArray("\x00\xff\x01<result>1</result>", 22));
    const struct {
        const char* name;
        ScriptedAnswer answer;
    } cases[] = {
        {"three lines",
         ScriptedAnswer::ok("<version>3.0</version>\n<url>u</url>\n<result>1</result>\n")},
        {"ERROR", ScriptedAnswer::ok("ERROR\n<url>u</url>\n\n<result>1</result>\n")},
        {"binary", garbage},
        {"oversized",
         ScriptedAnswer::ok(answerNaming("3.0", QByteArray(kMaxFormAnswerBytes, 'x')))},
    };
    // The date stays request.today across the cases, so each failed check adds one to the same
    // day's count: 1, 2, 3, 4.
    int count = 0;
    for (const auto& c : cases) {
        server.answer("/php/check2.php", c.answer);
        const UpdateCheckResult result = CheckNow(request);
        EXPECT_FALSE(result.enableMenu) << c.name;
        EXPECT_FALSE(result.showNotice) << c.name;
        EXPECT_EQ(store().lastUpdateCheckCount(), ++count) << c.name;
        // An empty stored version shows that no invalid answer got as far as being stored.
        EXPECT_EQ(store().currentVersion(), QString()) << c.name;
    }
}

TEST_F(UpdateCheckTest, AnnouncementAndDeclaredCharacterSet)
{
    // The literal is split in two so that the "e" is not read as a further hex digit of the escape
    // before it.
    ScriptedAnswer latin1 = ScriptedAnswer::ok(answerNaming("2.9", "  Gr\xfc\xdf"
                                                                   "e  "));
    // The announcement bytes are decoded by the charset in the Content-Type header, and the
    // surrounding spaces are trimmed. The version equals the running 2.9, so no notice is shown.
    latin1.headers = {{"Content-Type", "text/plain; charset=ISO-8859-1"}};
    server.answer("/php/check2.php", latin1);
    const UpdateCheckResult result = CheckNow(request);
    EXPECT_TRUE(result.enableMenu);
    EXPECT_FALSE(result.showNotice);
    EXPECT_EQ(result.announcement, QStringLiteral("Grüße"));
}

TEST_F(UpdateCheckTest, AnErrorStatusWithAValidBodyIsStillAnAnswer)
{
    ScriptedAnswer error = ScriptedAnswer::ok(answerNaming("2.10"));
    // The status is not checked when the body parses, so a 500 with a newer version still shows
    // the notice.
    error.status = 500;
    server.answer("/php/check2.php", error);
    EXPECT_TRUE(CheckNow(request).showNotice);
}

TEST(UpdateCheckSafetyTest, NoPlainHttpAndNoUntrustedCertificate)
{
    QTemporaryDir dir;
    // Both modes run on one temporary folder. Neither ever stores a version, so the second round
    // starts as the first did.
    for (auto mode : {HttpsTestServer::Mode::Http, HttpsTestServer::Mode::UntrustedHttps}) {
        HttpsTestServer server(mode);
        server.answer("/php/check2.php", ScriptedAnswer::ok(answerNaming("9.9")));
        const UpdateCheckResult result = CheckNow(requestTo(server, dir));
        EXPECT_FALSE(result.enableMenu);
        EXPECT_FALSE(result.showNotice);
        EXPECT_TRUE(server.requests().isEmpty()) << "nothing reaches an unverified peer";
        // Plain HTTP is refused before connecting; the untrusted peer at the handshake.
        EXPECT_EQ(server.connectionCount() > 0, mode == HttpsTestServer::Mode::UntrustedHttps);
    }
}

TEST(UpdateCheckSafetyTest, AStalledServerEndsWithTheTimeOut)
{
    HttpsTestServer server;
    ScriptedAnswer stalled = ScriptedAnswer::ok(answerNaming("9.9"));
    stalled.stallAfter = 10;
    server.answer("/php/check2.php", stalled);
    QTemporaryDir dir;
    UpdateCheckRequest request = requestTo(server, dir);
    // The elapsed time must be at least timeoutMs, which shows the check waited for the full
    // time-out rather than failing early. The 8000 ms bound leaves room for a slow machine.
    request.timeoutMs = 1500; // connecting may be slow on a busy machine
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(CheckNow(request).enableMenu);
    EXPECT_EQ(server.requests().size(), 1) << "the request arrived, the answer stalled";
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_LT(clock.elapsed(), 8000);
}

// The checker must be torn down quickly while it is still waiting on a stalled answer.
TEST(UpdateCheckSafetyTest, ACancelledCheckStopsAtOnce)
{
    HttpsTestServer server;
    ScriptedAnswer stalled = ScriptedAnswer::ok(answerNaming("9.9"));
    stalled.stallAfter = 0;
    server.answer("/php/check2.php", stalled);
    QTemporaryDir dir;
    const UpdateCheckRequest request = requestTo(server, dir);
    QElapsedTimer clock;
    clock.start();
    {
        TChecker checker(request);
        checker.start();
        // Waiting until the request has arrived makes sure the checker is destroyed mid-wait.
        // Without this, destruction could come before connecting and pass without testing
        // anything.
        ASSERT_TRUE(server.waitForRequests(1));
    } // destroyed while the answer is awaited
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace
} // namespace scrivo
