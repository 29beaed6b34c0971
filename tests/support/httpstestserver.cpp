// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/httpstestserver.h"

#include "support/test_support.h"
#include "support/testcertificates.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <future>

namespace scrivo::test
{

// Runs a scripted HTTP or HTTPS server on localhost in its own thread for tests. A Listener
// accepts each connection and wraps it in TLS unless the mode is Http. A Connection then reads one
// request head and body, records the request, writes the answer chosen by the handler or by path,
// and closes. The test thread and the server thread share State under one mutex, which guards
// answers, handler, recorded requests and the connection count. The constructor blocks until the
// port is known, and the destructor stops and joins the thread.
QByteArray RecordedRequest::path() const
{
    // The target is split at its first '?', so "/a?b=1" gives the path "/a" and the query "b=1".
    // Without a '?' the path is the whole target and the query is empty.
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray RecordedRequest::query() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // Names are matched ignoring case, and the first match wins. A missing header gives an empty
    // array.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Only the body is set; status and every other field keep their defaults.
ScriptedAnswer ScriptedAnswer::ok(const QByteArray& body)
{
    ScriptedAnswer answer;
    answer.body = body;
    return answer;
}

ScriptedAnswer ScriptedAnswer::redirect(const QByteArray& location, int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.headers = {{"Location", location}};
    answer.body = "Moved";
    return answer;
}

// Error answers carry a small HTML page with a text/html Content-Type.
ScriptedAnswer ScriptedAnswer::error(int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = "<html><body>Error</body></html>";
    answer.headers = {{"Content-Type", "text/html"}};
    return answer;
}

// Shared between the test's thread and the server's thread.
struct HttpsTestServer::State {
    HttpsTestServer::Mode mode;
    QSslConfiguration tls;
    mutable QMutex mutex;
    // Scripted answers keyed by request path, without the query. They are used only when no
    // handler is set.
    QMap<QByteArray, ScriptedAnswer> answers;
    std::function<ScriptedAnswer(const RecordedRequest&)> handler;
    QList<RecordedRequest> requests;
    // Counts accepted connections, including ones that never send a complete request.
    int connections = 0;

    // Every request is recorded before it is answered. The handler also runs while the mutex is
    // held. Without a handler, an unknown path gets the 404 error page.
    ScriptedAnswer answerFor(const RecordedRequest& request)
    {
        QMutexLocker lock(&mutex);
        requests.append(request);
        if (handler)
            return handler(request);
        return answers.value(request.path(), ScriptedAnswer::error(404));
    }
};

namespace
{

// Codes not listed here get the generic phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Chunk sizes are written in hex, so a 5-byte body in chunks of 2 becomes chunks of 2, 2 and 1
// bytes. The closing zero chunk is added only when complete, so a cut or stalled answer looks
// unfinished.
QByteArray chunkedBytes(const QByteArray& body, int chunkSize, bool complete)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    if (complete)
        out += "0\r\n\r\n";
    return out;
}

// Every answer says Connection: close. A contentLength of kBodySize means the body's real size, or
// no length for a chunked answer. Any negative result leaves Content-Length out.
QByteArray headBytes(const ScriptedAnswer& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                      reasonPhrase(answer.status) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    if (answer.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    qint64 length = answer.contentLength;
    if (length == ScriptedAnswer::kBodySize)
        length = answer.chunked ? ScriptedAnswer::kNoLength : answer.body.size();
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return head + "\r\n";
}

// One connection: reads one request, records it, sends the scripted answer.
class Connection : public QObject
{
public:
    // The Connection is parented to its socket, and the socket deletes itself on disconnect, so
    // both go away together.
    Connection(QTcpSocket* socket, HttpsTestServer::State& state)
        : QObject(socket), m_socket(socket), m_state(state)
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::readMore);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readMore();
    bool parseHead();
    void respond();

    QTcpSocket* m_socket;
    HttpsTestServer::State& m_state;
    QByteArray m_buffer;
    RecordedRequest m_request;
    // Stays -1 until the blank line ending the head is found; after that it is the offset where
    // the body starts.
    qsizetype m_headEnd = -1;
    qint64 m_bodyLength = 0;
    // Set once the full body is in, so any bytes that arrive afterwards are ignored.
    bool m_answered = false;
};

void Connection::readMore()
{
    m_buffer += m_socket->readAll();
    // Head parsing is retried on each arrival until the blank line shows up.
    if (m_answered || (m_headEnd < 0 && !parseHead()))
        return;
    // Waits until Content-Length bytes of body are buffered. Without that header the length is
    // zero, so the answer goes out at once.
    if (m_buffer.size() - m_headEnd < m_bodyLength)
        return;
    m_request.body = m_buffer.mid(m_headEnd, m_bodyLength);
    m_answered = true;
    respond();
}

bool Connection::parseHead()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    m_headEnd = end + 4;
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    m_request.method = requestLine.value(0);
    m_request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines with no colon, or one at their start, are skipped.
        if (colon > 0)
            m_request.headers.append(
                {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    m_bodyLength = m_request.header("Content-Length").toLongLong();
    // An Expect: 100-continue is answered at once, so a client waiting for it goes on to send its
    // body.
    if (m_request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    return true;
}

void Connection::respond()
{
    const ScriptedAnswer answer = m_state.answerFor(m_request);
    // stallAfter and cutAfter each cap how many body bytes go out, and the smaller cap wins. A
    // 100-byte body with cutAfter 40 sends 40 bytes and then closes.
    qint64 sent = answer.body.size();
    if (answer.stallAfter >= 0)
        sent = qMin(sent, answer.stallAfter);
    if (answer.cutAfter >= 0)
        sent = qMin(sent, answer.cutAfter);
    const bool complete =
        sent == answer.body.size() && answer.stallAfter < 0 && answer.cutAfter < 0;
    const QByteArray part = answer.body.left(sent);
    m_socket->write(headBytes(answer) +
                    (answer.chunked ? chunkedBytes(part, answer.chunkSize, complete) : part));
    // A stalled answer leaves the connection open with the rest of the body unsent.
    if (answer.stallAfter < 0)
        m_socket->disconnectFromHost();
}

class Listener : public QTcpServer
{
public:
    explicit Listener(HttpsTestServer::State& state) : m_state(state) {}

protected:
    // Each accepted descriptor is counted first. It is then wrapped as plain TCP in Http mode, or
    // as a TLS socket that starts server encryption in the other modes.
    void incomingConnection(qintptr descriptor) override
    {
        {
            QMutexLocker lock(&m_state.mutex);
            ++m_state.connections;
        }
        QTcpSocket* socket = nullptr;
        if (m_state.mode == HttpsTestServer::Mode::Http) {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        } else {
            auto* tls = new QSslSocket(this);
            tls->setSslConfiguration(m_state.tls);
            tls->setSocketDescriptor(descriptor);
            tls->startServerEncryption();
            socket = tls;
        }
        new Connection(socket, m_state);
    }

private:
    HttpsTestServer::State& m_state;
};

} // namespace

class HttpsTestServer::Thread : public QThread
{
public:
    explicit Thread(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    // Blocks until run has bound the listener and published its port through the promise.
    quint16 start()
    {
        QThread::start();
        return m_port.get_future().get();
    }

protected:
    void run() override
    {
        Listener listener(*m_state);
        // Port 0 lets the system pick a free port. The listener lives on run's stack, so it and
        // its sockets belong to this thread's event loop.
        listener.listen(QHostAddress::LocalHost, 0);
        m_port.set_value(listener.serverPort());
        exec();
    }

private:
    std::shared_ptr<State> m_state;
    std::promise<quint16> m_port;
};

namespace
{

// The client's certificate is neither requested nor checked, and TLS 1.2 or later is required.
QSslConfiguration serverTls(const TestCertificates& certificates)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certificates.serverCertificate, QSsl::Pem));
    tls.setPrivateKey(QSslKey(certificates.serverKey, QSsl::Ec, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    return tls;
}

} // namespace

HttpsTestServer::HttpsTestServer(Mode mode) : m_state(std::make_shared<State>())
{
    m_state->mode = mode;
    const TestCertificates certificates = makeTestCertificates();
    m_state->tls = serverTls(certificates);
    // In UntrustedHttps mode the CA file holds the CA from a separate makeTestCertificates call
    // rather than the one this server's certificate came from.
    const QByteArray trusted = mode == Mode::UntrustedHttps ? makeTestCertificates().caCertificate
                                                            : certificates.caCertificate;
    m_files = std::make_unique<QTemporaryDir>();
    writeFileBytes(caFile(), trusted);
    m_thread = std::make_unique<Thread>(m_state);
    m_port = m_thread->start();
}

HttpsTestServer::~HttpsTestServer()
{
    // quit then wait stops the event loop and joins the thread, so the Listener and its sockets
    // are destroyed on the server thread.
    m_thread->quit();
    m_thread->wait();
}

quint16 HttpsTestServer::port() const
{
    return m_port;
}

QUrl HttpsTestServer::url(const QByteArray& target) const
{
    const QByteArray scheme = m_state->mode == Mode::Http ? "http" : "https";
    return QUrl::fromEncoded(scheme + "://127.0.0.1:" + QByteArray::number(m_port) + target);
}

// Client configuration text: Http mode gives http_port, while the other modes give port and the
// path of the CA file.
QByteArray HttpsTestServer::serverConf() const
{
    const QByteArray port = QByteArray::number(m_port);
    if (m_state->mode == Mode::Http)
        return "host=127.0.0.1\nhttp_port=" + port + '\n';
    return "host=127.0.0.1\nport=" + port + "\nca_file=" + caFile().toUtf8() + '\n';
}

QString HttpsTestServer::caFile() const
{
    return m_files->filePath(QStringLiteral("test-ca.pem"));
}

void HttpsTestServer::answer(const QByteArray& path, const ScriptedAnswer& answer)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->answers.insert(path, answer);
}

void HttpsTestServer::setHandler(std::function<ScriptedAnswer(const RecordedRequest&)> handler)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->handler = std::move(handler);
}

QList<RecordedRequest> HttpsTestServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

int HttpsTestServer::connectionCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->connections;
}

// Polls the recorded requests every 10 ms until count have arrived or timeoutMs has passed.
bool HttpsTestServer::waitForRequests(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (requests().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace scrivo::test
