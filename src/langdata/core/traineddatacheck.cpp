// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/traineddatacheck.h"

#include <QFile>
#include <QtEndian>

namespace scrivo
{
namespace
{

constexpr quint32 kMaxEntries = 1000;
// Entries whose presence makes a container a recognition model: the legacy
// engine's character set and the neural network.
constexpr quint32 kUnicharsetEntry = 1;
constexpr quint32 kNetworkEntry = 17;

// The entry count in the byte order the file was written in; 0 when neither
// order gives a plausible count.
quint32 entryCount(QByteArrayView head, bool& swapped)
{
    const quint32 little = qFromLittleEndian<quint32>(head.data());
    const quint32 big = qFromBigEndian<quint32>(head.data());
    swapped = little > kMaxEntries;
    const quint32 count = swapped ? big : little;
    return count <= kMaxEntries ? count : 0;
}

qint64 offsetAt(QByteArrayView head, quint32 index, bool swapped)
{
    const char* at = head.data() + 4 + 8 * qsizetype(index);
    return swapped ? qFromBigEndian<qint64>(at) : qFromLittleEndian<qint64>(at);
}

} // namespace

bool IsTrainedDataContainer(QByteArrayView head, qint64 totalSize)
{
    if (totalSize < 4 || head.size() < 4)
        return false;
    bool swapped = false;
    const quint32 count = entryCount(head, swapped);
    const qint64 tableEnd = 4 + 8 * qint64(count);
    if (count == 0 || totalSize < tableEnd || head.size() < tableEnd)
        return false;
    // The writer stores the present (non-empty) entries one after another
    // right behind the table, so their offsets rise strictly and the last one
    // still has bytes after it.
    qint64 expectedFirst = tableEnd;
    qint64 previous = -1;
    bool model = false;
    for (quint32 i = 0; i < count; ++i) {
        const qint64 offset = offsetAt(head, i, swapped);
        if (offset == -1)
            continue;
        if (offset < 0 || offset >= totalSize || offset <= previous)
            return false;
        if (previous < 0 && offset != expectedFirst)
            return false;
        previous = offset;
        model = model || i == kUnicharsetEntry || i == kNetworkEntry;
    }
    return model;
}

bool IsTrainedDataFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kTrainedDataHeadBytes);
    return IsTrainedDataContainer(head, file.size());
}

} // namespace scrivo
