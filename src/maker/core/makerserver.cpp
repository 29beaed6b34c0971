// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/core/makerserver.h"

#include "common/core/textfile.h"

#include <QDir>
#include <QUrlQuery>
#include <algorithm>

namespace scrivo
{
namespace
{

bool isControl(QChar c)
{
    // C0 control characters and DEL count as control; characters above 0x7f do not.
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool isValidHost(const QString& host)
{
    // A control character (a NUL byte above all) passes the strict check
    // below inside brackets, yet leaves every address formed without a host.
    if (host.isEmpty() || std::any_of(host.cbegin(), host.cend(), isControl))
        return false;
    // A throw-away https address probes the host: setHost in StrictMode rejects a bad host, which
    // leaves the probe invalid or its host empty.
    QUrl probe;
    probe.setScheme(QStringLiteral("https"));
    probe.setHost(host, QUrl::StrictMode);
    return probe.isValid() && !probe.host().isEmpty();
}

bool parsePort(const QString& text, int& port)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Only 1 to 65535 is taken; on failure port keeps its earlier value, though fromConfigFile
    // then discards the whole server anyway.
    if (!ok || value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

} // namespace

MakerServer::MakerServer() : m_host(QString::fromLatin1(kDefaultHost)) {}

bool MakerServer::isDefault() const
{
    // True only while all four fields still hold their constructor values, so a file that merely
    // restates the defaults also counts as default.
    return m_host == QLatin1String(kDefaultHost) && m_httpsPort == 443 && m_httpPort == 80 &&
           m_caFile.isEmpty();
}

MakerServer MakerServer::fromConfigFile(const QString& path, const QString& baseDir)
{
    QString text;
    if (!readUtf8TextFile(path, text))
        return {};
    MakerServer server;
    QString host;
    for (const QString& rawLine : splitTextLines(text)) {
        // Everything from the first "#" on is dropped before the "=" is looked for, so "host=a#b"
        // gives the host "a".
        const QString line = rawLine.section(u'#', 0, 0);
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // Keys are trimmed and lowered, so " HOST = x" works; when a key repeats, the last line
        // wins.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        // Unknown keys are skipped, and an empty ca_file leaves the certificate path empty.
        if (key == u"host")
            host = value;
        else if (key == u"port" && !parsePort(value, server.m_httpsPort))
            return {};
        else if (key == u"http_port" && !parsePort(value, server.m_httpPort))
            return {};
        else if (key == u"ca_file" && !value.isEmpty())
            server.m_caFile = QDir::cleanPath(QDir(baseDir).absoluteFilePath(value));
    }
    // A file that names no usable host changes nothing at all.
    if (!isValidHost(host))
        return {};
    server.m_host = host;
    // The host must also survive the way the addresses are formed.
    if (server.homePageUrl(WebScheme::Https).host().isEmpty())
        return {};
    return server;
}

QString MakerServer::downloadRequestName(const QString& languageName)
{
    QString name = languageName;
    name.remove(u'(').remove(u')').remove(u' ');
    return name;
}

QUrl MakerServer::address(WebScheme scheme, const QString& path) const
{
    QUrl url;
    const bool https = scheme == WebScheme::Https;
    url.setScheme(https ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_host);
    const int port = https ? m_httpsPort : m_httpPort;
    if (port != (https ? 443 : 80))
        url.setPort(port);
    // DecodedMode takes the path literally, so a "%" in it is encoded rather than read as an
    // escape.
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

QUrl MakerServer::languageDownloadUrl(const QString& languageName) const
{
    QUrl url = address(WebScheme::Https, QStringLiteral("/php/ocr_download.php"));
    // Every shipped name is plain letters; anything else is percent-encoded
    // rather than allowed to change the query.
    const QByteArray name = QUrl::toPercentEncoding(downloadRequestName(languageName));
    // Example: "Chinese (Simplified)" gives "/php/ocr_download.php?lang=ChineseSimplified".
    url.setQuery(QStringLiteral("lang=") + QString::fromLatin1(name), QUrl::StrictMode);
    return url;
}

QUrl MakerServer::updateCheckUrl(WebScheme scheme) const
{
    return address(scheme, QStringLiteral("/php/check2.php"));
}

QUrl MakerServer::feedbackUrl(WebScheme scheme) const
{
    return address(scheme, QStringLiteral("/php/feedback.php"));
}

QUrl MakerServer::onlineHelpUrl(const QString& productName) const
{
    const QString page = productName.toLower().replace(u' ', u'-');
    return address(WebScheme::Http, QStringLiteral("/help/") + page + u'/');
}

QUrl MakerServer::acknowledgementsUrl() const
{
    return address(WebScheme::Https, QStringLiteral("/blog/credits-and-acknowledgements/"));
}

QUrl MakerServer::uninstallHelpUrl() const
{
    return address(WebScheme::Http, QStringLiteral("/blog/how-to-uninstall-brindle-software/"));
}

QUrl MakerServer::translationPageUrl() const
{
    return address(WebScheme::Https, QStringLiteral("/translation/"));
}

QUrl MakerServer::homePageUrl(WebScheme scheme) const
{
    return address(scheme, QStringLiteral("/"));
}

} // namespace scrivo
