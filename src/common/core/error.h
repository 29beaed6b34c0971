// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace scrivo
{

// The application's one error type. It carries the text that the general
// error display shows to the user, so it must already be readable (and
// translated where the message is a fixed interface text).
class ScrivoError : public std::runtime_error
{
public:
    explicit ScrivoError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace scrivo
