// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/atomicfile.h"

#include "common/core/error.h"
#include "common/core/translation.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

namespace scrivo
{

namespace
{

[[noreturn]] void throwWriteError(const QString& path, const QString& cause)
{
    throw ScrivoError(FormatText(TranslateText(QStringLiteral("Could not write the file %s: %s")),
                                 {QDir::toNativeSeparators(path), cause}));
}

// A write may take fewer bytes than offered without reporting an error (a
// file-size limit or a full disk reached mid-way); only a write that takes
// nothing carries the cause, so the rest is offered again until it does.
bool writeFully(QSaveFile& file, const QByteArray& content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const qint64 n = file.write(content.constData() + done, content.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<qsizetype>(n);
    }
    // Qt 6.4's commit() does not look at the outcome of the final flush of
    // its buffer, so a failure there would rename a truncated file over the
    // old one. Flushing here makes it count.
    return file.flush() && file.error() == QFileDevice::NoError;
}

} // namespace

void replaceFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write)
{
    // Writers such as QPdfWriter ignore short writes, so they write into
    // memory and the file gets the bytes in one checked piece.
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    buffer.close();
    replaceFileAtomically(path, content);
}

void replaceFileAtomically(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwWriteError(path, file.errorString());
    if (!writeFully(file, content) || !file.commit())
        throwWriteError(path, file.errorString());
    // Leaving without commit() lets QSaveFile delete the new file.
}

} // namespace scrivo
