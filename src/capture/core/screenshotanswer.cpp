// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/core/screenshotanswer.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace scrivo
{

std::optional<QString> localPathFromPortalUri(const QString& uri)
{
    // Tolerant: a portal may leave spaces in the path unencoded.
    const QUrl url(uri, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("file") || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    const QString host = url.host();
    // Only an empty host or "localhost" names this computer.
    if (!host.isEmpty() && host != QStringLiteral("localhost"))
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    // A relative path or one with a NUL character is refused.
    if (path.isEmpty() || !path.startsWith(u'/') || path.contains(QChar(0)))
        return std::nullopt;
    // Above the root there is nothing: such a name is no picture file.
    const QString clean = QDir::cleanPath(path);
    if (clean.split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    return clean;
}

ScreenshotAnswer answerFromResponse(uint response, const QVariantMap& results)
{
    ScreenshotAnswer answer;
    // Code 1 is a cancel whatever the results carry.
    if (response == 1) {
        answer.kind = ScreenshotAnswer::Kind::Cancelled;
        return answer;
    }
    const QString uri = results.value(QStringLiteral("uri")).toString();
    // A code of 0 without a "uri", or any code other than 0 and 1, is a failure with an empty
    // detail.
    if (response != 0 || uri.isEmpty()) {
        answer.kind = ScreenshotAnswer::Kind::Failed;
        return answer;
    }
    if (const auto path = localPathFromPortalUri(uri)) {
        answer.kind = ScreenshotAnswer::Kind::Picture;
        answer.path = *path;
    } else {
        answer.kind = ScreenshotAnswer::Kind::NotLocalFile;
        // The refused address, cut to 200 characters, goes into the message shown to the user.
        answer.detail = uri.left(200);
    }
    return answer;
}

bool meansNoPortal(const QString& errorName)
{
    // Built once on the first call; names are matched exactly and case-sensitively.
    static const QStringList noPortal{
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
        QStringLiteral("org.freedesktop.DBus.Error.TimedOut"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ServiceNotFound"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ChildExited"),
    };
    return noPortal.contains(errorName);
}

} // namespace scrivo
