// SPDX-License-Identifier: GPL-3.0-or-later
// The test server's own promises, which the network tests of other features
// rely on: requests are recorded whole, answers go out as scripted.
#include "support/httpstestserver.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

namespace scrivo::test
{
namespace
{

// Talks raw HTTP over a plain TCP socket to the test server in Http mode, so the tests see the
// exact bytes it sends and the requests it records. exchange writes one request and keeps reading
// until the server closes the connection or five seconds pass without data. The tests then check
// headers, chunk framing, a cut body, the 404 for unknown paths and the connection count.
QByteArray exchange(const HttpsTestServer& server, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    // Bytes that arrived as the socket closed are still read after the loop ends.
    return answer + socket.readAll();
}

TEST(HttpsTestServer, RecordsAPostWholeAndSendsTheScriptedAnswer)
{
    HttpsTestServer server(HttpsTestServer::Mode::Http);
    // Ten bytes in 4-byte chunks gives chunks of 4, 4 and 2, then the zero-length end chunk.
    ScriptedAnswer chunked = ScriptedAnswer::ok("abcdefghij");
    chunked.chunked = true;
    chunked.chunkSize = 4;
    chunked.headers = {{"X-Test", "1"}};
    server.answer("/php/feedback.php", chunked);

    const QByteArray answer = exchange(server, "POST /php/feedback.php?x=1 HTTP/1.1\r\n"
                                               "Host: 127.0.0.1\r\nContent-Length: 11\r\n"
                                               "Content-Type: application/x-www-form-urlencoded\r\n"
                                               "\r\nname=a&b=c!");

    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.constData();
    EXPECT_TRUE(answer.contains("\r\nX-Test: 1\r\n"));
    EXPECT_TRUE(answer.endsWith("\r\n\r\n4\r\nabcd\r\n4\r\nefgh\r\n2\r\nij\r\n0\r\n\r\n"))
        << answer.constData();
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/php/feedback.php");
    EXPECT_EQ(request.query(), "x=1");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "name=a&b=c!");
    // In Http mode the configuration names only the host and the plain port.
    EXPECT_EQ(server.serverConf(),
              "host=127.0.0.1\nhttp_port=" + QByteArray::number(server.port()) + '\n');
}

TEST(HttpsTestServer, CutsAnswersAndAnswersUnknownPathsWithNotFound)
{
    HttpsTestServer server(HttpsTestServer::Mode::Http);
    ScriptedAnswer cut = ScriptedAnswer::ok(QByteArray(1000, 'x'));
    cut.cutAfter = 505;
    server.answer("/file", cut);

    const QByteArray answer = exchange(server, "GET /file HTTP/1.1\r\nHost: a\r\n\r\n");
    // The header announces all 1000 bytes while only 505 follow, which is how a download sees a
    // body cut short.
    EXPECT_TRUE(answer.contains("\r\nContent-Length: 1000\r\n"));
    EXPECT_TRUE(answer.endsWith(QByteArray("\r\n\r\n").append(505, 'x')));
    EXPECT_TRUE(
        exchange(server, "GET /other HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404 Not Found\r\n"));
    // Each exchange opens its own connection, so two calls count two.
    EXPECT_EQ(server.connectionCount(), 2);
}

} // namespace
} // namespace scrivo::test
