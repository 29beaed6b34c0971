// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace scrivo
{

// What a second start asks of the running instance.
enum class InstanceRequest {
    Raise,      // started without arguments: bring the window forward
    ReadScreen, // "--read-screen": bring it forward and read from the screen
};

// The one line a second start sends ("scrivo/1 raise\n"), and the running
// instance's answer once it has taken it.
QByteArray instanceMessage(InstanceRequest request);
inline constexpr QByteArrayView kInstanceAcknowledgement = "ok\n";
// The longest message the running instance reads; anything longer is
// dropped unread.
inline constexpr qsizetype kInstanceMessageLimit = 64;

// The request a received line (with or without its line end) names; none
// for anything else, which the running instance ignores.
std::optional<InstanceRequest> parseInstanceMessage(QByteArrayView line);

// The channel's socket: one per application folder (so a portable copy and
// an installed one each keep their own window), in the user's private
// runtime folder.
QString instanceChannelName(const QString& runtimeFolder, const QString& applicationFolder);

} // namespace scrivo
