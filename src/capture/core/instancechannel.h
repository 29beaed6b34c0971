// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/core/instancemessage.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace scrivo
{

// The single-instance channel: a local socket the first instance listens
// on. A later start hands its request over and ends; the running instance
// is told through requested().
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit InstanceChannel(QString name, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Hands the request to the instance listening on the channel and waits
    // for its acknowledgement (blocking, before any window exists). False
    // when nobody listens or nobody answers within timeoutMs.
    bool forward(InstanceRequest request, int timeoutMs = 3000);
    // Starts listening. A socket left by an instance that ended without
    // removing it is replaced; a live one is left to its owner (false).
    bool listen();
    bool listening() const;

signals:
    void requested(scrivo::InstanceRequest request);

private:
    void accept();
    void read(QLocalSocket* socket);

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace scrivo
