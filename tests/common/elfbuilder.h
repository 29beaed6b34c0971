// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace scrivo::test
{

// A small ELF file with a section-name table and one named section, built
// byte by byte so that tests control every field the reader looks at.
struct ElfSpec {
    bool is64 = true;
    bool bigEndian = false;
    QByteArray sectionName = ".scrivo_version";
    QByteArray contents;
    bool extendedNumbering = false; // count and name index kept in section 0
    bool noBits = false;            // the section occupies no file space
};

QByteArray buildElf(const ElfSpec& spec);

// A version record: the magic, the pairs, the closing empty key.
QByteArray versionRecord(const QList<QPair<QByteArray, QByteArray>>& pairs);

} // namespace scrivo::test
