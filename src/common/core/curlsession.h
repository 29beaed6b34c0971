// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/core/error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>

typedef void CURL;
struct curl_slist;

namespace scrivo
{

// The failure of an exchange that never reached the server: its name could
// not be resolved, or no connection could be made in time.
class ServerUnreachable : public ScrivoError
{
public:
    using ScrivoError::ScrivoError;
};

// One exchange with a web server through libcurl, set up the one way this
// application talks to the network: HTTPS only (other schemes are refused
// before anything is sent), the server's certificate and host name verified,
// TLS 1.2 or newer, no redirects followed. extraCaFile (a PEM file, may be
// empty) is trusted in addition to the system's certificate store; it never
// replaces it and never turns a check off.
class CurlSession
{
public:
    // Receives the answer body piece by piece; returning false stops the
    // transfer, which then fails.
    using BodySink = std::function<bool(const char* data, size_t size)>;

    CurlSession(const QUrl& url, const QString& extraCaFile);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    // Time to connect (including the TLS handshake) and time for the whole
    // exchange, both in milliseconds.
    void setTimeouts(int connectMs, int totalMs);
    // The transfer stops soon after *cancel turns true (checked by libcurl's
    // progress callback, at least once a second).
    void setCancelFlag(const std::atomic<bool>* cancel);
    void setBodySink(BodySink sink);
    // Makes the exchange a POST with body as application/x-www-form-urlencoded.
    void setFormBody(const QByteArray& body);
    void addHeader(const QByteArray& header);

    // Runs the exchange. Raises ScrivoError when it does not complete: no
    // connection (ServerUnreachable), certificate refused, time-out,
    // cancelled, stopped by the sink. An HTTP error status is not a failure
    // here (see statusCode).
    void perform();

    long statusCode() const;
    // The Content-Type header of the answer; empty when none was sent.
    QByteArray contentType() const;

    CURL* handle() const { return m_curl; }

private:
    void applyTrustedCertificates(const QString& extraCaFile);

    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
    QByteArray m_url;
    QByteArray m_caBundle;
    BodySink m_sink;
    char m_errorText[256] = {};
};

} // namespace scrivo
