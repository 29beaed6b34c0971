// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

namespace scrivo
{

// The most a trained-data container's table of contents can take: a 32-bit
// entry count and up to 1000 64-bit offsets.
inline constexpr qint64 kTrainedDataHeadBytes = 4 + 8 * 1000;

// A cheap look at the container of a recognition language file, without
// loading the model: the table of contents must be whole and its entries must
// lie in order inside a file of totalSize bytes, and the file must carry a
// character set or a neural network. head holds the file's first
// min(totalSize, kTrainedDataHeadBytes) bytes (more are ignored). This keeps
// an HTML page, an empty answer or a file cut inside its table of contents
// out of the trained-data folder.
bool IsTrainedDataContainer(QByteArrayView head, qint64 totalSize);

// The same look at a file on disk; false when it cannot be read.
bool IsTrainedDataFile(const QString& path);

} // namespace scrivo
