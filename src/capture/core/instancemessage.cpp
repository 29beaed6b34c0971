// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/core/instancemessage.h"

#include <QCryptographicHash>

namespace scrivo
{
namespace
{

// Every message starts with this prefix, and parseInstanceMessage refuses any line that does not.
constexpr QByteArrayView kPrefix = "scrivo/1 ";
constexpr QByteArrayView kRaise = "raise";
constexpr QByteArrayView kReadScreen = "read-screen";

} // namespace

QByteArray instanceMessage(InstanceRequest request)
{
    QByteArray line = kPrefix.toByteArray();
    // Any request other than ReadScreen is sent as the raise word, so ReadScreen gives "scrivo/1
    // read-screen\n", which is 21 bytes and well under kInstanceMessageLimit.
    line += request == InstanceRequest::ReadScreen ? kReadScreen : kRaise;
    line += '\n';
    return line;
}

std::optional<InstanceRequest> parseInstanceMessage(QByteArrayView line)
{
    // The limit is checked before the line end is removed, so the newline counts toward the 64
    // bytes.
    if (line.size() > kInstanceMessageLimit)
        return std::nullopt;
    // Only one trailing newline is removed; a carriage return before it stays, and the word then
    // matches neither request.
    if (line.endsWith('\n'))
        line.chop(1);
    if (!line.startsWith(kPrefix))
        return std::nullopt;
    // The rest must equal a request word exactly: extra spaces or trailing text give no request.
    const QByteArrayView word = line.sliced(kPrefix.size());
    if (word == kRaise)
        return InstanceRequest::Raise;
    if (word == kReadScreen)
        return InstanceRequest::ReadScreen;
    return std::nullopt;
}

QString instanceChannelName(const QString& runtimeFolder, const QString& applicationFolder)
{
    // A hash keeps the socket's path short whatever the folder's name (a
    // socket path holds at most 107 bytes).
    const QByteArray hash =
        QCryptographicHash::hash(applicationFolder.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    // The same application folder always gives the same name, so every start of one copy meets on
    // one socket; the name keeps the first 16 hex digits of the SHA-256.
    return runtimeFolder + QStringLiteral("/scrivo-") + QString::fromLatin1(hash);
}

} // namespace scrivo
