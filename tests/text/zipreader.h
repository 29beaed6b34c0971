// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace scrivo::test
{

struct ZipMember {
    QByteArray name;
    QByteArray content;
    bool stored = false; // kept without compression
};

// Every member of the zip file at path, in archive order (libzip). Empty
// when the file is not a zip archive.
QList<ZipMember> readZip(const QString& path);

// True when xml is a well-formed XML document.
bool isWellFormedXml(const QByteArray& xml);

} // namespace scrivo::test
