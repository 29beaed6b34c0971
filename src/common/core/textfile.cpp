// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/textfile.h"

#include <QFile>
#include <QStringDecoder>

namespace scrivo
{
namespace
{

bool readAll(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // Checking the error after readAll catches a failure part way through the read, which a
    // successful open alone does not show.
    return file.error() == QFileDevice::NoError;
}

} // namespace

bool readUtf8TextFile(const QString& path, QString& text)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Invalid UTF-8 sequences become replacement characters; decoding never fails here.
    text = QString::fromUtf8(bytes);
    return true;
}

bool readBomTextFile(const QString& path, QString& text)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return false;
    // encodingForData judges only by the byte-order mark. Only the UTF-16 marks are used, so any
    // other data, including data with a UTF-32 mark, decodes as UTF-8.
    const auto fromBom = QStringConverter::encodingForData(bytes);
    const bool bomUtf16 =
        fromBom == QStringConverter::Utf16LE || fromBom == QStringConverter::Utf16BE;
    // Without ConvertInitialBom in the flags, the decoder drops a leading mark instead of putting
    // it into text.
    QStringDecoder decoder(bomUtf16 ? *fromBom : QStringConverter::Utf8,
                           QStringConverter::Flag::Default);
    text = decoder.decode(bytes);
    return true;
}

QStringList splitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // Example: "a\r\nb\n\nc" gives "a", "b", "", "c". Text "a\n" gives only "a", and empty
        // text gives an empty list.
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString trimControl(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Compares UTF-16 code units, so spaces outside ASCII are kept.
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

} // namespace scrivo
