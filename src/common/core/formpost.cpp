// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/formpost.h"

#include "common/core/curlsession.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace scrivo
{
namespace
{

QByteArray declaredCharset(const QByteArray& contentType)
{
    // Example: "text/html; charset=\"ISO-8859-1\"" captures ISO-8859-1. A charset that is not
    // preceded by ";" is not found.
    static const QRegularExpression charset(QStringLiteral(R"(;\s*charset\s*=\s*"?([^";\s]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = charset.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

} // namespace

QByteArray encodeFormFields(const FormFields& fields)
{
    QByteArray body;
    for (const FormField& field : fields) {
        if (!body.isEmpty())
            body += '&';
        // toPercentEncoding encodes the text as UTF-8 and keeps only unreserved characters.
        // Example: name "a b" and value "x&y" give "a%20b=x%26y". An empty list gives an empty
        // body.
        body += QUrl::toPercentEncoding(field.name) + '=' + QUrl::toPercentEncoding(field.value);
    }
    return body;
}

QString decodeAnswerBody(const QByteArray& body, const QByteArray& contentType)
{
    const QByteArray charset = declaredCharset(contentType);
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    // An unknown charset name yields an invalid decoder, so UTF-8 is used instead.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

QString PostForm(const QUrl& url, const FormFields& fields, int timeoutMs,
                 const PostFormOptions& options)
{
    CurlSession session(url, options.extraCaFile);
    // The whole exchange may last twice the connect limit: a timeoutMs of 5000 allows 5 s to
    // connect and 10 s in all.
    session.setTimeouts(timeoutMs, 2 * timeoutMs);
    session.setCancelFlag(options.cancel);
    session.addHeader("Connection: close");
    session.setFormBody(encodeFormFields(fields));
    QByteArray body;
    // The lambda refers to body, which lives exactly as long as session here. Refusing a piece
    // that would pass maxAnswerBytes makes perform raise.
    session.setBodySink([&body, &options](const char* data, size_t size) {
        if (body.size() + qint64(size) > options.maxAnswerBytes)
            return false;
        body.append(data, qsizetype(size));
        return true;
    });
    session.perform();
    return decodeAnswerBody(body, session.contentType());
}

} // namespace scrivo
