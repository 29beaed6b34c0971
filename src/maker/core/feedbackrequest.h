// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/core/formpost.h"

#include <QString>

namespace scrivo
{

inline constexpr int kFeedbackMaxLength = 10000;
inline constexpr int kFeedbackEmailMaxLength = 100;

// Whether the trimmed address has the shape name@label.label: letters,
// digits and "_.+-" before the at sign, a domain that ends in a letter or
// digit after at least one dot.
bool isValidEmailAddress(const QString& address);

// The opinion line for a panel: the English text, and when the panel shows
// a translated caption, the caption in parentheses after it.
QString opinionLine(const QString& english, const QString& caption);

// The "feedback" field: the opinion line and a carriage return before the
// message, or the message alone when no opinion is given.
QString feedbackText(const QString& opinion, const QString& message);

// The form fields of the post, in the order the server expects them; the
// "email" field only when an address is given.
FormFields feedbackFields(const QString& appName, const QString& version, const QString& feedback,
                          const QString& email);

// The server took the feedback: its answer, trimmed of control characters
// and spaces, is exactly "OK".
bool isFeedbackAccepted(const QString& answer);

} // namespace scrivo
