// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

namespace scrivo
{

// One member of a zip package, added in the order given.
struct ZipEntry {
    QByteArray name;
    QByteArray content;
    bool compressed = true; // false stores the bytes as they are
};

// The bytes of a zip archive holding the entries in order (built in memory
// with libzip). Throws ScrivoError if libzip refuses.
QByteArray buildZip(const QList<ZipEntry>& entries);

} // namespace scrivo
