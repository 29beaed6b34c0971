// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace scrivo::test
{

// A trained-data container with the given entries present (index and
// content), in the layout the engine writes: a 32-bit entry count, one 64-bit
// offset per entry (-1 for absent ones), then the present entries in order.
struct ContainerEntry {
    int index;
    QByteArray content;
};
QByteArray makeContainer(int entryCount, const QList<ContainerEntry>& entries,
                         bool bigEndian = false);
// A small model-like container: a character set, a network and a version.
QByteArray smallTrainedData();

// The names in folder (hidden ones included), sorted.
QStringList folderEntries(const QString& folder);

} // namespace scrivo::test
