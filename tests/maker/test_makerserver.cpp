// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/urlopener.h"
#include "common/qtprint.h"
#include "maker/core/makerserver.h"
#include "support/test_support.h"
#include "support/urlcatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// Each case pairs an address built by a default-constructed MakerServer with its expected text.
// Comparing under QUrl::FullyEncoded checks the escaping too. "A&b=c#d" must come out as
// A%26b%3Dc%23d, one encoded query value rather than extra parameters or a fragment. "Chinese
// (Simplified)" loses its spaces and brackets. Help names become lower-case and hyphenated. Some
// addresses stay http or https whatever is asked, while others follow the WebScheme argument.
TEST(MakerServerTest, FormsEveryAddressOnTheDefaultHost)
{
    const MakerServer server;
    EXPECT_TRUE(server.isDefault());
    const struct {
        QUrl url;
        const char* expected;
    } cases[] = {
        {server.languageDownloadUrl(QStringLiteral("Chinese (Simplified)")),
         "https://scrivo.brindle.example/php/ocr_download.php?lang=ChineseSimplified"},
        {server.languageDownloadUrl(QStringLiteral("Hungarian")),
         "https://scrivo.brindle.example/php/ocr_download.php?lang=Hungarian"},
        {server.languageDownloadUrl(QStringLiteral("A&b=c#d")),
         "https://scrivo.brindle.example/php/ocr_download.php?lang=A%26b%3Dc%23d"},
        {server.updateCheckUrl(WebScheme::Https), "https://scrivo.brindle.example/php/check2.php"},
        {server.updateCheckUrl(WebScheme::Http), "http://scrivo.brindle.example/php/check2.php"},
        {server.feedbackUrl(WebScheme::Https), "https://scrivo.brindle.example/php/feedback.php"},
        {server.feedbackUrl(WebScheme::Http), "http://scrivo.brindle.example/php/feedback.php"},
        {server.onlineHelpUrl(QStringLiteral("Scrivo")),
         "http://scrivo.brindle.example/help/scrivo/"},
        {server.onlineHelpUrl(QStringLiteral("Scrivo Pro X")),
         "http://scrivo.brindle.example/help/scrivo-pro-x/"},
        {server.acknowledgementsUrl(),
         "https://scrivo.brindle.example/blog/credits-and-acknowledgements/"},
        {server.uninstallHelpUrl(),
         "http://scrivo.brindle.example/blog/how-to-uninstall-brindle-software/"},
        {server.translationPageUrl(), "https://scrivo.brindle.example/translation/"},
        {server.homePageUrl(WebScheme::Https), "https://scrivo.brindle.example/"},
        {server.homePageUrl(WebScheme::Http), "http://scrivo.brindle.example/"},
    };
    for (const auto& c : cases) {
        // The expected text is streamed with the check so a failure names the address that broke.
        EXPECT_TRUE(c.url.isValid()) << c.expected;
        EXPECT_EQ(c.url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.expected));
    }
}

// One row of the parameterised config test: the file bytes to write, then the host, both ports and
// the CA path expected after loading them.
struct ConfigCase {
    const char* name;
    QByteArray content; // empty: no file
    const char* host;
    int httpsPort;
    int httpPort;
    const char* caFile; // relative to the folder of the file; "" for none
};

class MakerServerConfigTest : public ::testing::TestWithParam<ConfigCase>
{
};

// Writes the row's bytes as server.conf in a fresh temporary folder, loads that file with the
// folder as base, and compares every parsed field. When the content is empty the file is never
// created, so this also covers a missing file.
TEST_P(MakerServerConfigTest, ReadsTheOverrideFile)
{
    const ConfigCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.conf"));
    if (!c.content.isEmpty()) {
        ASSERT_TRUE(test::writeFileBytes(path, c.content));
    }
    // The second argument is the folder that relative ca_file values are resolved against.
    const MakerServer server = MakerServer::fromConfigFile(path, dir.path());
    EXPECT_EQ(server.host(), QString::fromLatin1(c.host));
    EXPECT_EQ(server.httpsPort(), c.httpsPort);
    EXPECT_EQ(server.httpPort(), c.httpPort);
    // Builds the expected CA path the way the row describes it: relative to the temporary folder
    // and normalised by cleanPath, so "certs/../ca.pem" is expected as <dir>/ca.pem.
    // absoluteFilePath leaves an absolute value as written, and an empty caFile means no CA file.
    const QString ca =
        *c.caFile
            ? QDir::cleanPath(QDir(dir.path()).absoluteFilePath(QString::fromLatin1(c.caFile)))
            : QString();
    EXPECT_EQ(server.caFile(), ca);
}

// Every row that rejects its file expects this host with ports 443 and 80.
const char* const kDefault = MakerServer::kDefaultHost;

// The rows show that one bad value rejects the whole file, not just its key: portZero has a usable
// host=localhost yet expects kDefault. Rejected values are a path, a user part, a NUL or control
// byte, port 0 or 70000, or a non-numeric port. Whole-line and trailing "#" comments, CRLF endings
// and spaces around "=" are accepted, and unknown keys are skipped. The NUL rows give explicit
// lengths (12 and 16 bytes) because a plain literal would end at the embedded NUL. The final
// lambda names each generated test after the row's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakerServerConfigTest,
    ::testing::Values(
        ConfigCase{"noFile", "", kDefault, 443, 80, ""},
        ConfigCase{"hostOnly", "host=updates.example.org\n", "updates.example.org", 443, 80, ""},
        ConfigCase{"loopbackWithPortsAndCa",
                   "# test server\r\nhost = 127.0.0.1\r\nport=8443\r\nhttp_port=8080 # plain\r\n"
                   "ca_file=certs/../ca.pem\r\n",
                   "127.0.0.1", 8443, 8080, "ca.pem"},
        ConfigCase{"absoluteCa", "host=localhost\nca_file=/etc/ssl/test-ca.pem\n", "localhost", 443,
                   80, "/etc/ssl/test-ca.pem"},
        ConfigCase{"hostWithPath", "host=evil.example/x?y\n", kDefault, 443, 80, ""},
        ConfigCase{"hostWithUser", "host=user@evil.example\n", kDefault, 443, 80, ""},
        ConfigCase{"noHost", "port=8443\n", kDefault, 443, 80, ""},
        ConfigCase{"nulInBracketedHost", QByteArray("host=[::1\0]\n", 12), kDefault, 443, 80, ""},
        ConfigCase{"nulInHostName", QByteArray("host=local\0host\n", 16), kDefault, 443, 80, ""},
        ConfigCase{"controlInHost", "host=[::1\x01]\n", kDefault, 443, 80, ""},
        ConfigCase{"bracketedLoopback", "host=[::1]\n", "[::1]", 443, 80, ""},
        ConfigCase{"portZero", "host=localhost\nport=0\n", kDefault, 443, 80, ""},
        ConfigCase{"portTooLarge", "host=localhost\nport=70000\n", kDefault, 443, 80, ""},
        ConfigCase{"portNotNumber", "host=localhost\nhttp_port=eighty\n", kDefault, 443, 80, ""},
        ConfigCase{"unknownKeysIgnored", "colour=blue\nhost=example.net\n", "example.net", 443, 80,
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Loads a file that moves the host to loopback with non-standard ports. Those ports then appear in
// the addresses, while the default host test above shows none. isDefault turns false once the file
// overrides the host.
TEST(MakerServerTest, PortsAppearOnlyWhenNotTheSchemeDefault)
{
    QTemporaryDir dir;
    const QString filePath = dir.filePath(QStringLiteral("server.conf"));
    ASSERT_TRUE(test::writeFileBytes(filePath, "host=127.0.0.1\nport=8443\nhttp_port=8080\n"));
    const MakerServer server = MakerServer::fromConfigFile(filePath, dir.path());
    EXPECT_FALSE(server.isDefault());
    EXPECT_EQ(server.updateCheckUrl(WebScheme::Https).toString(),
              QStringLiteral("https://127.0.0.1:8443/php/check2.php"));
    EXPECT_EQ(server.updateCheckUrl(WebScheme::Http).toString(),
              QStringLiteral("http://127.0.0.1:8080/php/check2.php"));
    EXPECT_EQ(server.homePageUrl(WebScheme::Https).toString(),
              QStringLiteral("https://127.0.0.1:8443/"));
}

// The catcher registers handlers for all five schemes. Anything that got past OpenInBrowser's
// check would be recorded rather than handed to the desktop, so the recorded count shows whether
// opening was really attempted. The upper-case HTTP case shows the scheme test ignores case.
TEST(OpenInBrowserTest, OpensOnlyWebAddresses)
{
    test::ScopedUrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https"),
                                    QStringLiteral("file"), QStringLiteral("javascript"),
                                    QStringLiteral("mailto")});
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://scrivo.brindle.example/translation/", true},
        {"HTTP://scrivo.brindle.example/help/scrivo/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Cleared per case so the count covers only this address.
        catcher.opened.clear();
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(OpenInBrowser(url), c.opened) << c.url;
        EXPECT_EQ(catcher.opened.size(), c.opened ? 1 : 0) << c.url;
    }
}

} // namespace
} // namespace scrivo
