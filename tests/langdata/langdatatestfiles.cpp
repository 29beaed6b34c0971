// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdatatestfiles.h"

#include <QDir>
#include <QtEndian>

namespace scrivo::test
{

// Builds byte images of trained-data containers for the language tests and lists a folder's files.
// makeContainer first walks the present entries to learn each one's offset and gather their bytes,
// then writes the header of entry count and offsets in the chosen byte order and appends the
// payload; smallTrainedData is one fixed container built that way.
QByteArray makeContainer(int entryCount, const QList<ContainerEntry>& entries, bool bigEndian)
{
    QList<qint64> offsets(entryCount, -1);
    // The payload starts after the 4-byte count and 8 bytes per offset, so with 24 entries the
    // first present entry sits at 4 + 8 × 24 = 196.
    qint64 at = 4 + 8 * qint64(entryCount);
    QByteArray payload;
    for (const ContainerEntry& entry : entries) {
        offsets[entry.index] = at;
        at += entry.content.size();
        payload += entry.content;
    }
    QByteArray out(4 + 8 * entryCount, '\0');
    auto* data = reinterpret_cast<uchar*>(out.data());
    if (bigEndian)
        qToBigEndian<quint32>(quint32(entryCount), data);
    else
        qToLittleEndian<quint32>(quint32(entryCount), data);
    for (int i = 0; i < entryCount; ++i) {
        if (bigEndian)
            qToBigEndian<qint64>(offsets[i], data + 4 + 8 * i);
        else
            qToLittleEndian<qint64>(offsets[i], data + 4 + 8 * i);
    }
    return out + payload;
}

QByteArray smallTrainedData()
{
    return makeContainer(
        24,
        {{1, QByteArray(700, 'u')}, {17, QByteArray(1500, 'n')}, {23, QByteArray("5.0.0:test")}});
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace scrivo::test
