// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/core/portalscreenshot.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <utility>

namespace scrivo
{
namespace
{

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The portal names the request object after the caller's unique name and
// the token: subscribing there before the call cannot miss a quick answer.
QString requestPath(const QString& uniqueName, const QString& token)
{
    // Example: the unique name ":1.42" with token "scrivo3" gives
    // "/org/freedesktop/portal/desktop/request/1_42/scrivo3".
    QString sender = uniqueName;
    sender.remove(u':').replace(u'.', u'_');
    return kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

} // namespace

PortalScreenshot::PortalScreenshot(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

PortalScreenshot::~PortalScreenshot()
{
    // Drops any Response subscription while this object still exists.
    forgetRequest();
}

void PortalScreenshot::request(const QString& parentWindow)
{
    // A new request first stops listening for the previous one; the serial check below drops the
    // previous call's late reply.
    forgetRequest();
    if (!m_bus.isConnected()) {
        // No bus: the default answer is Unavailable and is sent from the event loop, so answered()
        // still never comes within request().
        QTimer::singleShot(0, this, [this] { emit answered(ScreenshotAnswer{}); });
        return;
    }
    // Each request gets a new token ("scrivo1", "scrivo2", ...), so its request path differs from
    // any earlier one.
    const QString token = QStringLiteral("scrivo%1").arg(++m_serial);
    watchRequest(requestPath(m_bus.baseService(), token));
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kScreenshotInterface, QStringLiteral("Screenshot"));
    call << parentWindow
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("interactive"), true}};
    // The timeout bounds only the wait for the portal to accept the call; the user's answer
    // arrives later as the Response signal.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_callTimeoutMs), this);
    const quint64 serial = m_serial;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        // A reply to a request that a newer request() replaced is ignored.
        if (serial != m_serial)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError())
            callFinished(reply.error().name(), reply.error().message(), QString());
        else
            callFinished(QString(), QString(), reply.value().path());
    });
}

void PortalScreenshot::callFinished(const QString& errorName, const QString& errorMessage,
                                    const QString& handle)
{
    // Not busy means the Response already arrived and finished the request, or the request was
    // forgotten.
    if (!busy())
        return; // answered already
    if (!errorName.isEmpty()) {
        ScreenshotAnswer answer;
        // Errors that mean no portal leave the kind at its default, Unavailable, so the caller can
        // take its own road; any other error is Failed, with the message cut to 300 characters.
        if (!meansNoPortal(errorName)) {
            answer.kind = ScreenshotAnswer::Kind::Failed;
            answer.detail = errorMessage.left(300);
        }
        finish(answer);
        return;
    }
    // Portals older than the token's rule choose their own path.
    if (!handle.isEmpty() && handle != m_requestPath)
        watchRequest(handle);
}

void PortalScreenshot::watchRequest(const QString& path)
{
    // Only one request path is subscribed at a time; the old one is dropped before the new one is
    // taken.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(kPortalService, m_requestPath, kRequestInterface,
                         QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    m_requestPath = path;
    m_bus.connect(kPortalService, m_requestPath, kRequestInterface, QStringLiteral("Response"),
                  this, SLOT(response(uint, QVariantMap)));
}

void PortalScreenshot::forgetRequest()
{
    if (m_requestPath.isEmpty())
        return;
    m_bus.disconnect(kPortalService, m_requestPath, kRequestInterface, QStringLiteral("Response"),
                     this, SLOT(response(uint, QVariantMap)));
    m_requestPath.clear();
}

void PortalScreenshot::response(uint code, const QVariantMap& results)
{
    // A Response after the request was finished or forgotten changes nothing.
    if (!busy())
        return;
    finish(answerFromResponse(code, results));
}

void PortalScreenshot::finish(ScreenshotAnswer answer)
{
    // The request is forgotten before the signal, so busy() is false in handlers, and a request()
    // made from a handler is not undone afterwards.
    forgetRequest();
    emit answered(answer);
}

} // namespace scrivo
