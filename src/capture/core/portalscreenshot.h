// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/core/screenshotanswer.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace scrivo
{

// The desktop portal's Screenshot interface, interactive: the desktop's own
// tool lets the user pick the region, then the portal names the picture
// file. One request at a time; a new one forgets the previous.
class PortalScreenshot : public QObject
{
    Q_OBJECT
public:
    explicit PortalScreenshot(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalScreenshot() override;

    // How long the portal may take to accept the request (not the user's
    // choice, which takes as long as it takes) before it counts as absent.
    void setCallTimeout(int ms) { m_callTimeoutMs = ms; }
    // parentWindow: the portal's window identifier ("x11:<id>") or empty.
    // The answer comes through answered(), never within this call.
    void request(const QString& parentWindow);
    bool busy() const { return !m_requestPath.isEmpty(); }

signals:
    void answered(const scrivo::ScreenshotAnswer& answer);

private slots:
    void response(uint code, const QVariantMap& results);

private:
    void callFinished(const QString& errorName, const QString& errorMessage, const QString& handle);
    void watchRequest(const QString& path);
    void forgetRequest();
    void finish(ScreenshotAnswer answer);

    QDBusConnection m_bus;
    int m_callTimeoutMs = 5000;
    quint64 m_serial = 0;
    QString m_requestPath;
};

} // namespace scrivo
