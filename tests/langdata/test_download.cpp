// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/downloadclient.h"
#include "langdata/core/languagefiles.h"
#include "langdatatestfiles.h"
#include "maker/core/makerserver.h"
#include "support/httpstestserver.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace scrivo
{
namespace
{

using test::HttpsTestServer;
using test::ScriptedAnswer;

// Drives DownloadLanguageFile against a local HttpsTestServer and checks what it installs, what it
// reports and what it leaves in the trained-data folder. The DownloadTest fixture owns a temporary
// folder and writes the server's configuration there, from which MakerServer builds the download
// address and the certificate file. RecordingObserver records every address and progress step.
// Each test scripts the server's answers, runs a download and checks the result, the stored bytes
// and the requests the server saw. HttpWork's percent rule is checked on its own against a table.
const QByteArray kDownloadPath = "/php/ocr_download.php";

// Keeps every call in order, so tests can check the last progress step and the addresses asked
// for; it never asks to cancel, so each download runs to its own end.
class RecordingObserver : public DownloadObserver
{
public:
    void addressRequested(const QUrl& url) override { addresses.append(url); }
    void progressed(const DownloadProgress& progress) override { steps.append(progress); }
    bool cancelRequested() const override { return false; }

    QList<QUrl> addresses;
    QList<DownloadProgress> steps;
};

class DownloadTest : public ::testing::Test
{
protected:
    // The maker and the target are rebuilt on each call, so one test may download several times
    // from different servers; target stays set for the checks that follow.
    DownloadResult download(HttpsTestServer& server, const QString& language,
                            const DownloadLimits& limits = {})
    {
        const MakerServer maker = MakerServer::fromConfigFile(writeConf(server), m_dir.path());
        target = LanguageFilePath(m_tessdata, language);
        return DownloadLanguageFile(maker.languageDownloadUrl(language), target, maker.caFile(),
                                    observer, limits);
    }
    QString writeConf(const HttpsTestServer& server)
    {
        const QString path = m_dir.filePath(QStringLiteral("server.conf"));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void; a failed write still lets the download run and fail visibly.
        EXPECT_TRUE(test::writeFileBytes(path, server.serverConf()));
        return path;
    }
    QStringList leftOver() const { return test::folderEntries(m_tessdata); }

    QTemporaryDir m_dir;
    // Initialised from m_dir, which is declared first, so the temporary folder exists before this
    // path is built.
    QString m_tessdata = m_dir.filePath(QStringLiteral("tessdata"));
    QString target;
    RecordingObserver observer;

    // The folder is made before each test because one test removes it to force a failure.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_tessdata)); }
};

TEST_F(DownloadTest, StoresTheFileUnderTheLanguageNameAndAsksForTheRequestName)
{
    HttpsTestServer server;
    const QByteArray model = test::smallTrainedData();
    server.answer(kDownloadPath, ScriptedAnswer::ok(model));

    // The stored file keeps the language's spaces and parentheses, while the request's lang value
    // drops them, as the target check below shows.
    const DownloadResult result = download(server, QStringLiteral("Chinese (Simplified)"));

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(leftOver(), QStringList{QStringLiteral("Chinese (Simplified).traineddata")});
    EXPECT_EQ(test::readFileBytes(target), model);
    const QList<test::RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/php/ocr_download.php?lang=ChineseSimplified");
    EXPECT_TRUE(requests[0].header("Accept-Encoding").contains("gzip"));
    EXPECT_TRUE(requests[0].header("Accept-Encoding").contains("deflate"));
    ASSERT_FALSE(observer.steps.isEmpty());
    // A known length with a complete body ends on a determinate 100 percent.
    EXPECT_EQ(observer.steps.last(), (DownloadProgress{false, 100}));
    // With no redirect, the only address reported is the one the result names as last requested.
    EXPECT_EQ(observer.addresses, QList<QUrl>{result.lastRequestedUrl});
}

TEST_F(DownloadTest, ChunkedAndCompressedAnswersArriveWithTheMarquee)
{
    const QByteArray model = test::smallTrainedData();
    ScriptedAnswer chunked = ScriptedAnswer::ok(model);
    chunked.chunked = true;
    // HTTP's "deflate" is the zlib stream that qCompress writes after its
    // four length bytes.
    ScriptedAnswer deflated = ScriptedAnswer::ok(qCompress(model).mid(4));
    deflated.headers = {{"Content-Encoding", "deflate"}};
    // Each answer gets a fresh server; the steps are cleared and the file removed so each round
    // starts from an empty folder.
    for (const ScriptedAnswer& answer : {chunked, deflated}) {
        HttpsTestServer server;
        server.answer(kDownloadPath, answer);
        observer.steps.clear();
        const DownloadResult result = download(server, QStringLiteral("German"));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(test::readFileBytes(target), model);
        ASSERT_FALSE(observer.steps.isEmpty());
        // Chunked or encoded bodies give no usable total, so every step must be the marquee, never
        // a percent.
        for (const DownloadProgress& step : observer.steps)
            EXPECT_TRUE(step.marquee);
        ASSERT_TRUE(QFile::remove(target));
    }
}

TEST(HttpWorkTest, PercentOfTheAnnouncedLengthOrTheMarquee)
{
    // From the table: 505 of 1000 gives 50 (rounded down), more work than length caps at 100,
    // negative work gives 0, and a chunked or encoded body or a length of -1 or 0 gives the
    // marquee at 0; the rows near the largest qint64 must not overflow.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const struct {
        qint64 work, length;
        bool chunked, encoded;
        DownloadProgress expected;
    } cases[] = {
        {505, 1000, false, false, {false, 50}},
        {0, 1000, false, false, {false, 0}},
        {1000, 1000, false, false, {false, 100}},
        {1500, 1000, false, false, {false, 100}},
        {505, 1000, true, false, {true, 0}},
        {505, 1000, false, true, {true, 0}},
        {505, -1, false, false, {true, 0}},
        {505, 0, false, false, {true, 0}},
        {qint64(3) << 40, qint64(4) << 40, false, false, {false, 75}},
        // Counts near the largest number scale without overflowing.
        {kMax / 2 + 1, kMax, false, false, {false, 50}},
        {kMax, kMax, false, false, {false, 100}},
        {kMax, 1000, false, false, {false, 100}},
        {qint64(1) << 40, kMax, false, false, {false, 0}},
        {-kMax, 1000, false, false, {false, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpWork(c.work, c.length, c.chunked, c.encoded), c.expected)
            << c.work << "/" << c.length;
}

// A server that is gone is told apart from one that answered badly: the
// message can then say so in plain words.
TEST_F(DownloadTest, AServerThatCannotBeReachedIsToldApart)
{
    // Starting and then destroying a server leaves a configuration naming a port nobody listens
    // on.
    auto gone = std::make_unique<HttpsTestServer>();
    const QString conf = writeConf(*gone);
    gone.reset(); // nothing listens on its port any more
    const MakerServer maker = MakerServer::fromConfigFile(conf, m_dir.path());
    target = LanguageFilePath(m_tessdata, QStringLiteral("German"));
    // Called by hand rather than through download(), which would need a live server to write its
    // configuration.
    const DownloadResult unreachable = DownloadLanguageFile(
        maker.languageDownloadUrl(QStringLiteral("German")), target, maker.caFile(), observer);
    EXPECT_FALSE(unreachable.ok);
    EXPECT_TRUE(unreachable.serverUnreachable) << unreachable.error.toStdString();
    EXPECT_EQ(leftOver(), QStringList());

    // A live server answering 404 must not be counted as unreachable.
    HttpsTestServer alive;
    alive.answer(kDownloadPath, ScriptedAnswer::error(404));
    const DownloadResult refused = download(alive, QStringLiteral("German"));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.serverUnreachable);
}

TEST_F(DownloadTest, AnAnswerCutMidBodyLeavesNothingBehind)
{
    HttpsTestServer server;
    // 1000 bytes are announced but only 505 sent, so the last step is 50 percent and no partial
    // file may remain.
    ScriptedAnswer cut = ScriptedAnswer::ok(test::smallTrainedData().left(1000));
    cut.cutAfter = 505;
    server.answer(kDownloadPath, cut);

    const DownloadResult result = download(server, QStringLiteral("German"));

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(leftOver(), QStringList());
    ASSERT_FALSE(observer.steps.isEmpty());
    EXPECT_EQ(observer.steps.last(), (DownloadProgress{false, 50}));
}

TEST_F(DownloadTest, ARedirectIsFollowedAndReportedAsTheLastAddress)
{
    HttpsTestServer server;
    // The first address redirects to the mirror, so two addresses are reported and the mirror is
    // the last requested.
    server.answer(kDownloadPath, ScriptedAnswer::redirect("/mirror/German.bin"));
    server.answer("/mirror/German.bin", ScriptedAnswer::error(500));

    const DownloadResult result = download(server, QStringLiteral("German"));

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("500"))) << result.error.toStdString();
    EXPECT_EQ(result.lastRequestedUrl, server.url("/mirror/German.bin"));
    EXPECT_EQ(observer.addresses.size(), 2);
    EXPECT_EQ(leftOver(), QStringList());

    // The same redirect to a good answer installs the file.
    server.answer("/mirror/German.bin", ScriptedAnswer::ok(test::smallTrainedData()));
    // Same server and redirect; only the mirror's answer has changed.
    EXPECT_TRUE(download(server, QStringLiteral("German")).ok);
    EXPECT_EQ(leftOver(), QStringList{QStringLiteral("German.traineddata")});
}

// Whatever the server answers, a refused answer installs nothing and ends
// with a message.
TEST_F(DownloadTest, UntrustedAnswersEndAsFailuresWithNothingInstalled)
{
    // Announces a length of 2^50 bytes, which the limits must refuse.
    ScriptedAnswer huge = ScriptedAnswer::ok(test::smallTrainedData());
    huge.contentLength = qint64(1) << 50;
    ScriptedAnswer stalled = ScriptedAnswer::ok(test::smallTrainedData());
    // Stops sending after 300 bytes, so only the stall timeout can end this download.
    stalled.stallAfter = 300;
    ScriptedAnswer empty = ScriptedAnswer::ok(QByteArray());
    ScriptedAnswer noContent = ScriptedAnswer::ok(QByteArray());
    // A 204 status with an empty body, separate from the 200 with an empty body above.
    noContent.status = 204;
    const struct {
        const char* name;
        std::function<ScriptedAnswer(const test::RecordedRequest&)> handler;
        int expectedRequests;
    } cases[] = {
        {"HTML page with status 200",
         [](const auto&) {
             return ScriptedAnswer::ok("<!DOCTYPE html><html><body>Downloads moved</body></html>");
         },
         1},
        {"empty body", [empty](const auto&) { return empty; }, 1},
        {"no content", [noContent](const auto&) { return noContent; }, 1},
        {"not found", [](const auto&) { return ScriptedAnswer::error(404); }, 1},
        {"huge length", [huge](const auto&) { return huge; }, 1},
        {"stalled body", [stalled](const auto&) { return stalled; }, 1},
        {"redirect loop",
         [](const test::RecordedRequest& request) {
             // Each answer redirects to its own target plus one more x, so the chain never
             // repeats; the client is expected to make 10 requests before giving up.
             return ScriptedAnswer::redirect(request.target + "x", 301);
         },
         10},
        {"redirect to a file",
         [](const auto&) { return ScriptedAnswer::redirect("file:///etc/passwd"); }, 1},
        {"redirect to plain http",
         [](const auto&) { return ScriptedAnswer::redirect("http://127.0.0.1:9/German"); }, 1},
        {"redirect to another scheme",
         [](const auto&) { return ScriptedAnswer::redirect("ftp://127.0.0.1/German"); }, 1},
        {"redirect without a target", [](const auto&) { return ScriptedAnswer::error(302); }, 1},
    };
    DownloadLimits limits;
    // A three-second stall timeout keeps the stalled case short.
    limits.stallTimeoutMs = 3000;
    for (const auto& c : cases) {
        HttpsTestServer server;
        server.setHandler(c.handler);
        const DownloadResult result = download(server, QStringLiteral("German"), limits);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_FALSE(result.error.isEmpty()) << c.name;
        EXPECT_EQ(leftOver(), QStringList()) << c.name;
        // The request counts show each refusal happened without following further: only the
        // redirect loop makes more than one request.
        EXPECT_EQ(server.requests().size(), c.expectedRequests) << c.name;
    }
}

TEST_F(DownloadTest, AServerCertificateOutsideTheTrustedIssuersIsRefused)
{
    // Serves HTTPS with a certificate outside the issuers in the CA file; the handshake fails, so
    // no request is ever recorded.
    HttpsTestServer server(HttpsTestServer::Mode::UntrustedHttps);
    server.answer(kDownloadPath, ScriptedAnswer::ok(test::smallTrainedData()));

    const DownloadResult result = download(server, QStringLiteral("German"));

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << result.error.toStdString();
    EXPECT_EQ(server.requests().size(), 0);
    EXPECT_EQ(leftOver(), QStringList());
}

TEST_F(DownloadTest, AFolderThatCannotTakeTheFileFailsBeforeAskingTheServer)
{
    HttpsTestServer server;
    server.answer(kDownloadPath, ScriptedAnswer::ok(test::smallTrainedData()));
    // Removing the folder leaves no place for the file; the connection count of 0 shows this is
    // checked before contacting the server.
    ASSERT_TRUE(QDir(m_tessdata).removeRecursively());

    const DownloadResult result = download(server, QStringLiteral("German"));

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("German.traineddata")))
        << result.error.toStdString();
    EXPECT_EQ(server.connectionCount(), 0);
}

} // namespace
} // namespace scrivo
