// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/windowgeometry.h"

#include <QByteArray>
#include <QWidget>

namespace scrivo
{

// Latin-1 is enough here because base64 output is plain ASCII.
QString windowGeometryText(const QWidget& window)
{
    return QString::fromLatin1(window.saveGeometry().toBase64());
}

bool restoreWindowGeometry(QWidget& window, const QString& text)
{
    if (text.isEmpty())
        return false;
    // AbortOnBase64DecodingErrors makes any character outside the base64 alphabet fail the decode,
    // so damaged text returns false before restoreGeometry ever sees it.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    return window.restoreGeometry(decoded.decoded);
}

} // namespace scrivo
