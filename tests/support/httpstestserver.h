// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace scrivo::test
{

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the server read it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent: "/php/ocr_download.php?lang=German"
    HeaderList headers;
    QByteArray body;

    QByteArray path() const;  // target up to "?"
    QByteArray query() const; // target after "?", empty when none
    // The first header of that name (any case); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// What the server sends back. The body goes out with a Content-Length (or
// chunked), then the connection closes, unless the answer stalls or is cut.
struct ScriptedAnswer {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    // Transfer-Encoding: chunked, chunkSize bytes per chunk.
    bool chunked = false;
    int chunkSize = 100;
    // The Content-Length announced: kBodySize for the body's size, kNoLength
    // for none (the close ends the body), or any number (a lie on purpose).
    // Chunked answers announce none unless a number is given.
    qint64 contentLength = kBodySize;
    // Send only this many body bytes, then nothing more while the server
    // lives: the connection stays open (a stalled server).
    qint64 stallAfter = -1;
    // Send only this many body bytes, then close the connection.
    qint64 cutAfter = -1;

    static constexpr qint64 kBodySize = -1;
    static constexpr qint64 kNoLength = -2;

    static ScriptedAnswer ok(const QByteArray& body);
    static ScriptedAnswer redirect(const QByteArray& location, int status = 302);
    static ScriptedAnswer error(int status);
};

// A small HTTP server on 127.0.0.1 for tests of network features. It runs on
// its own thread (so the code under test may block), reads one request per
// connection, records it and answers with the script for its path (404 for
// unknown paths). The TLS certificate is made at start; serverConf() gives the
// server.conf lines that point the application at this server and make it
// trust that certificate through ca_file.
class HttpsTestServer
{
public:
    enum class Mode {
        Https,          // trusted through serverConf()'s ca_file
        UntrustedHttps, // ca_file names an unrelated authority
        Http,           // plain HTTP (serverConf() sets http_port)
    };

    explicit HttpsTestServer(Mode mode = Mode::Https);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    quint16 port() const;
    // "https://127.0.0.1:<port>" (or http) + target.
    QUrl url(const QByteArray& target) const;
    // "host=127.0.0.1", the port, and for HTTPS the absolute ca_file.
    QByteArray serverConf() const;
    // The PEM file of the authority serverConf() trusts.
    QString caFile() const;

    // The answer for every request whose path (without query) is path;
    // replaces an earlier script for it.
    void answer(const QByteArray& path, const ScriptedAnswer& answer);
    // Decides every answer instead of the scripts; runs on the server's
    // thread.
    void setHandler(std::function<ScriptedAnswer(const RecordedRequest&)> handler);

    // Every request read so far, in order.
    QList<RecordedRequest> requests() const;
    // Connections accepted so far, including those whose TLS handshake failed.
    int connectionCount() const;
    // Waits (without an event loop) until count requests were read.
    bool waitForRequests(int count, int timeoutMs = 10000) const;

    struct State;

private:
    class Thread;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<Thread> m_thread;
    quint16 m_port = 0;
};

} // namespace scrivo::test
