// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace scrivo
{

// How a request to the desktop's screenshot portal ended.
struct ScreenshotAnswer {
    enum class Kind {
        Picture,      // path: the picture file the portal wrote
        Cancelled,    // the user closed the desktop's tool: nothing changes
        Failed,       // the portal answered with an error (detail: its words)
        NotLocalFile, // the portal named something that is not a local file
        Unavailable,  // no portal answers here: the window's own road applies
    };
    Kind kind = Kind::Unavailable;
    QString path;
    QString detail;
};

// The local file a portal's picture address names: only absolute "file:"
// addresses on this computer (no other host, no query), decoded. Anything
// else is refused: the address comes from another process.
std::optional<QString> localPathFromPortalUri(const QString& uri);

// The answer a Request's Response signal carries: 0 with a "uri" is a
// picture, 1 the user's cancel, anything else the tool's failure.
ScreenshotAnswer answerFromResponse(uint response, const QVariantMap& results);

// Whether a D-Bus error of the Screenshot call means that no portal offers
// screenshots here (no service, no such interface or method, no answer in
// time), rather than a portal that tried and failed.
bool meansNoPortal(const QString& errorName);

} // namespace scrivo
