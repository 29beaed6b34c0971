// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/websearch.h"

#include "common/core/textfile.h"
#include "common/core/urlopener.h"

#include <QUrl>

namespace scrivo
{

namespace
{

bool keptAsIs(char16_t c)
{
    // ASCII letters and digits are tested by range, so no Unicode letter test widens the kept set.
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringView(u"!$'()*-._@").contains(QChar(c));
}

void appendPercentBytes(QString& out, const QByteArray& bytes)
{
    // Each byte becomes "%" and two upper-case hex digits: 0x0A gives "a", then "A", then "%0A".
    for (const char byte : bytes) {
        out.append(u'%');
        out.append(QString::number(static_cast<unsigned char>(byte), 16)
                       .toUpper()
                       .rightJustified(2, u'0'));
    }
}

// One character (or surrogate pair) starting at text[i]; returns how many
// UTF-16 units it used.
qsizetype encodeAt(QString& out, const QString& text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (c == u' ') {
        // A blank becomes "+", the form encoding of a query value.
        out.append(u'+');
    } else if (keptAsIs(c)) {
        out.append(QChar(c));
    } else if (c < 0x80) {
        // Other ASCII characters, controls included, are written as their code: "&" gives "%26"
        // and a line feed gives "%0A".
        appendPercentBytes(out, QByteArray(1, static_cast<char>(c)));
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
               text.at(i + 1).isLowSurrogate()) {
        // The pair is converted together, giving the four UTF-8 bytes of the one character.
        appendPercentBytes(out, text.mid(i, 2).toUtf8());
        return 2;
    } else {
        // A lone surrogate has no UTF-8 form, so U+FFFD is written instead, as "%EF%BF%BD".
        const QChar unit = QChar::isSurrogate(c) ? QChar(QChar::ReplacementCharacter) : QChar(c);
        appendPercentBytes(out, QString(unit).toUtf8());
    }
    return 1;
}

} // namespace

QString webSearchPrefix()
{
    return QStringLiteral("https://www.google.com/search?q=");
}

QString encodeSearchQuery(const QString& text)
{
    QString query = trimControl(text);
    // From here on, each CR is written as "+".
    query.replace(u'\r', u' ');
    QString out;
    // This is a size hint only: a character from U+0800 up takes nine output characters for its
    // one unit.
    out.reserve(query.size() * 3);
    for (qsizetype i = 0; i < query.size();)
        i += encodeAt(out, query, i);
    return out;
}

QString webSearchAddress(const QString& text)
{
    const QString query = encodeSearchQuery(text);
    return query.isEmpty() ? QString() : webSearchPrefix() + query;
}

QString SearchWeb(const QString& text)
{
    QString address;
    try {
        address = webSearchAddress(text);
        // Empty is returned both when there is nothing to search and when the browser took the
        // address.
        if (address.isEmpty() || openSecureUrl(QUrl(address, QUrl::StrictMode)))
            return QString();
    } catch (...) {
        // A failing browser hand-off is told like a missing browser.
    }
    // Reached when opening failed or threw; the address can still be empty if the throw came while
    // building it.
    return address;
}

} // namespace scrivo
