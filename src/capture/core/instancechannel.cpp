// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/core/instancechannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <utility>

namespace scrivo
{
namespace
{

// A peer that connects and says nothing is dropped after this long, so a
// stray client never keeps a socket open for good.
constexpr int kSilentPeerMs = 5000;

bool somebodyListens(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(1000);
}

} // namespace

InstanceChannel::InstanceChannel(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::forward(InstanceRequest request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(instanceMessage(request));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < kInstanceAcknowledgement.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        answer += socket.readAll();
    }
    return answer.startsWith(kInstanceAcknowledgement);
}

bool InstanceChannel::listen()
{
    if (m_server)
        return m_server->isListening();
    // Qt puts a socket made for the user alone in place by renaming it over
    // whatever is there, so a live instance's socket is asked first; one
    // nobody answers on was left by an instance that ended without removing
    // it.
    if (somebodyListens(m_name))
        return false;
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    return true;
}

bool InstanceChannel::listening() const
{
    return m_server && m_server->isListening();
}

void InstanceChannel::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        QTimer::singleShot(kSilentPeerMs, socket, [socket] { socket->abort(); });
        read(socket);
    }
}

void InstanceChannel::read(QLocalSocket* socket)
{
    if (!socket->canReadLine() && socket->bytesAvailable() < kInstanceMessageLimit)
        return;
    const QByteArray line = socket->readLine(kInstanceMessageLimit + 1);
    const std::optional<InstanceRequest> request = parseInstanceMessage(line);
    if (request)
        socket->write(kInstanceAcknowledgement.toByteArray());
    socket->disconnectFromServer();
    if (request)
        emit requested(*request);
}

} // namespace scrivo
