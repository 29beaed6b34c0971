// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakeportal.h"

#include <QDBusMessage>
#include <QTimer>

namespace scrivo::test
{

// Starts a private session bus; if the daemon does not start or names no address, m_problem says
// why and m_address stays empty.
PrivateBus::PrivateBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) {
        m_problem = QStringLiteral("dbus-daemon cannot be started: ") + m_daemon.errorString();
        return;
    }
    // With --print-address=1 the daemon writes its address as one line on stdout, so this waits
    // for a full line; a 5 s wait with no data ends the loop and leaves the address empty.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_problem = QStringLiteral("dbus-daemon named no address");
}

PrivateBus::~PrivateBus()
{
    // Only the connections named "portal" and "client" are dropped, before the daemon they use is
    // stopped.
    for (const QString& name : {QStringLiteral("portal"), QStringLiteral("client")})
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        // Asks the daemon to stop, and kills it if it has not finished within 5 s.
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name) const
{
    return QDBusConnection::connectToBus(m_address, name);
}

FakePortal::FakePortal(QDBusConnection bus) : m_bus(bus)
{
    // Takes the portal's well-known name and exports this object's slots at its path, so clients
    // can call Screenshot on it.
    m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                         QDBusConnection::ExportAllSlots);
}

FakePortal::~FakePortal()
{
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

QDBusObjectPath FakePortal::Screenshot(const QString& parent, const QVariantMap& asked)
{
    // Each call is recorded for the test to check, before the kind of answer is chosen.
    ++calls;
    parentWindow = parent;
    options = asked;
    if (answer == Answer::CallError) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                       QStringLiteral("the compositor refused"));
        return {};
    }
    if (answer == Answer::NoReply) {
        // No reply is ever sent, so the caller waits until its own timeout.
        setDelayedReply(true);
        return {};
    }
    // The request object is named as the portal names it.
    QString sender = message().service();
    // For example, sender ":1.42" with token "t1" gives ".../request/1_42/t1".
    sender.remove(u':').replace(u'.', u'_');
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                         u'/' + asked.value(QStringLiteral("handle_token")).toString();
    QVariantMap results;
    // Only a zero code, meaning success, carries the uri.
    if (code == 0)
        results.insert(QStringLiteral("uri"), uri);
    // Copied now, so changing code after this call does not alter the pending response.
    const uint answerCode = code;
    // After the call's reply, as a portal answers once the user has chosen.
    QTimer::singleShot(20, this, [this, path, answerCode, results] {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << answerCode << results;
        m_bus.send(signal);
    });
    return QDBusObjectPath(path);
}

} // namespace scrivo::test
