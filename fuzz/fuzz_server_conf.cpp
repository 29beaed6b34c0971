// SPDX-License-Identifier: GPL-3.0-or-later
// server.conf beside the executable: any content either names a usable
// server or leaves the default one, and every address formed has a host.
#include "maker/core/makerserver.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

namespace
{

// Each address must parse, carry a host and no user info, use http or https, and reach the
// server's port for its scheme.
void expectUsable(const QUrl& url, const MakerServer& server)
{
    FUZZ_CHECK(url.isValid(), url.toString());
    FUZZ_CHECK(!url.host().isEmpty(), url.toString());
    FUZZ_CHECK(url.scheme() == u"https" || url.scheme() == u"http", url.toString());
    const int port = url.scheme() == u"https" ? server.httpsPort() : server.httpPort();
    // port() returns the given default when the address names no port, so an https address without
    // one passes only if httpsPort() is 443.
    FUZZ_CHECK(url.port(url.scheme() == u"https" ? 443 : 80) == port, url.toString());
    FUZZ_CHECK(url.userInfo().isEmpty(), url.toString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path =
        fuzz::writeInputFile(fuzz::bytesOf(data, size), QStringLiteral("server.conf"));
    const MakerServer server = MakerServer::fromConfigFile(path, fuzz::scratchFolder());
    // Only when the default host was left are both ports required to be at least 1.
    if (server.host() == QLatin1String(MakerServer::kDefaultHost))
        FUZZ_CHECK(server.httpsPort() >= 1 && server.httpPort() >= 1);
    // No control character or DEL may reach the host, whatever the file held.
    for (QChar c : server.host())
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7f, server.host());
    for (WebScheme scheme : {WebScheme::Https, WebScheme::Http}) {
        expectUsable(server.updateCheckUrl(scheme), server);
        expectUsable(server.feedbackUrl(scheme), server);
        expectUsable(server.homePageUrl(scheme), server);
    }
    const QUrl download = server.languageDownloadUrl(QStringLiteral("Chinese (Simplified)"));
    expectUsable(download, server);
    // The language name loses its space and parentheses in the query: "Chinese (Simplified)"
    // becomes lang=ChineseSimplified.
    FUZZ_CHECK(download.query() == u"lang=ChineseSimplified", download.toString());
    expectUsable(server.onlineHelpUrl(QStringLiteral("Scrivo")), server);
    return 0;
}
