// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/core/feedbackrequest.h"

#include "common/core/textfile.h"

#include <QRegularExpression>

namespace scrivo
{

bool isValidEmailAddress(const QString& address)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$)"));
    // Trimming first lets an address pasted with a trailing newline still pass; an address that
    // trims to nothing is rejected before the pattern runs.
    const QString trimmed = trimControl(address);
    return !trimmed.isEmpty() && pattern.match(trimmed).hasMatch();
}

QString opinionLine(const QString& english, const QString& caption)
{
    // With no translation the caption equals the English text, which gives "Good" rather than
    // "Good (Good)"; otherwise "Good" with caption "Gut" gives "Good (Gut)".
    if (caption == english)
        return english;
    return english + QStringLiteral(" (") + caption + u')';
}

QString feedbackText(const QString& opinion, const QString& message)
{
    return opinion.isEmpty() ? message : opinion + u'\r' + message;
}

FormFields feedbackFields(const QString& appName, const QString& version, const QString& feedback,
                          const QString& email)
{
    FormFields fields{{QStringLiteral("cmd"), QStringLiteral("feedback")},
                      {QStringLiteral("appname"), appName},
                      {QStringLiteral("version"), version},
                      {QStringLiteral("feedback"), feedback}};
    if (!email.isEmpty())
        fields.append({QStringLiteral("email"), email});
    return fields;
}

bool isFeedbackAccepted(const QString& answer)
{
    // "OK\r\n" is accepted, but "ok" or "OK done" is not.
    return trimControl(answer) == u"OK";
}

} // namespace scrivo
