// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace scrivo
{

enum class WebScheme { Https, Http };

// Time-outs of the exchanges with the maker's server, in milliseconds.
inline constexpr int kDownloadConnectTimeoutMs = 10000;
inline constexpr int kDownloadReadTimeoutMs = 60000;
inline constexpr int kUpdateCheckTimeoutMs = 10000;
inline constexpr int kFeedbackTimeoutMs = 3000;

// The maker's web server: the one place that knows its host and forms every
// address the application uses on it.
//
// The host is this build's default unless a file "server.conf" beside the
// executable names another, so that tests and self-hosters can point every
// exchange at their own server. The file holds "key=value" lines ("#" starts
// a comment):
//   host=updates.example.org   the host name or IP address
//   port=8443                  HTTPS port (default 443)
//   http_port=8080             plain HTTP port (default 80)
//   ca_file=certs/ca.pem       a CA certificate (PEM) trusted in addition to
//                              the system's; relative to the executable folder
// A file with no valid host or an invalid port changes nothing at all.
// Certificate checks always stay on; ca_file only adds a trusted issuer.
// Start-up reads the file once into the application context, which hands
// the server to whoever forms addresses on it; nothing reads it behind.
class MakerServer
{
public:
    static constexpr char kDefaultHost[] = "scrivo.brindle.example";

    MakerServer();

    // The server named by the file at path, or the default when the file is
    // missing, unreadable or names no valid host. Relative ca_file paths are
    // taken relative to baseDir.
    static MakerServer fromConfigFile(const QString& path, const QString& baseDir);
    const QString& host() const { return m_host; }
    int httpsPort() const { return m_httpsPort; }
    int httpPort() const { return m_httpPort; }
    // Absolute path of the extra trusted CA certificate; empty when none.
    const QString& caFile() const { return m_caFile; }
    bool isDefault() const;

    // "German" stays "German", "Chinese (Simplified)" becomes
    // "ChineseSimplified": the name without "(", ")" and spaces.
    static QString downloadRequestName(const QString& languageName);

    QUrl languageDownloadUrl(const QString& languageName) const;
    QUrl updateCheckUrl(WebScheme scheme) const;
    QUrl feedbackUrl(WebScheme scheme) const;
    QUrl onlineHelpUrl(const QString& productName) const;
    QUrl acknowledgementsUrl() const;
    QUrl uninstallHelpUrl() const;
    QUrl translationPageUrl() const;
    QUrl homePageUrl(WebScheme scheme) const;

private:
    QUrl address(WebScheme scheme, const QString& path) const;

    QString m_host;
    int m_httpsPort = 443;
    int m_httpPort = 80;
    QString m_caFile;
};

} // namespace scrivo
