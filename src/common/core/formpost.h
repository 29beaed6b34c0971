// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <atomic>

namespace scrivo
{

struct FormField {
    QString name;
    QString value;
};
using FormFields = QList<FormField>;

// The largest answer a form post accepts. The server's answers are a few
// short lines; anything longer is not an answer of ours.
inline constexpr qint64 kMaxFormAnswerBytes = 64 * 1024;

struct PostFormOptions {
    // PEM file trusted in addition to the system's certificates (may be empty).
    QString extraCaFile;
    // Stops the post soon after it turns true; may be null.
    const std::atomic<bool>* cancel = nullptr;
    qint64 maxAnswerBytes = kMaxFormAnswerBytes;
};

// name=value pairs joined by "&", each side UTF-8 and percent-encoded.
QByteArray encodeFormFields(const FormFields& fields);

// Posts fields form-encoded in UTF-8 to an https address with the header
// "Connection: close" and returns the answer body as text, decoded by its
// declared character set (UTF-8 when none is declared or it is unknown).
// timeoutMs bounds the connection and, once connected, the wait for the
// whole answer. An answer with an error status is returned like any other;
// no connection, a refused certificate, a time-out, an answer over the size
// limit, cancellation or an address that is not https raise ScrivoError.
QString PostForm(const QUrl& url, const FormFields& fields, int timeoutMs,
                 const PostFormOptions& options = {});

// The text of body under the character set a Content-Type value declares.
QString decodeAnswerBody(const QByteArray& body, const QByteArray& contentType);

} // namespace scrivo
