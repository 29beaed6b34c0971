// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVariantMap>

namespace scrivo::test
{

// A session bus of the test's own: dbus-daemon started for it and ended
// with it, so nothing reaches the desktop the tests run on.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    bool started() const { return !m_address.isEmpty(); }
    // Why the bus did not start (for the skip message).
    const QString& problem() const { return m_problem; }
    // A new connection of this process to the bus, under its own name.
    QDBusConnection connect(const QString& name) const;

private:
    QProcess m_daemon;
    QString m_address;
    QString m_problem;
};

// The desktop portal's Screenshot interface as a test wants it to answer.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    enum class Answer {
        Response,  // the Response signal with `code` and, for 0, `uri`
        CallError, // the call itself fails with a portal error
        NoReply,   // the call is never answered
    };
    // Registers the portal's name and object on bus.
    explicit FakePortal(QDBusConnection bus);
    ~FakePortal() override;

    Answer answer = Answer::Response;
    uint code = 0;
    QString uri;
    // What the last call asked.
    int calls = 0;
    QString parentWindow;
    QVariantMap options;

public slots:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options);

private:
    QDBusConnection m_bus;
};

} // namespace scrivo::test
