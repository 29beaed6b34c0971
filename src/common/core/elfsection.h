// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace scrivo
{

enum class ElfSectionResult { Found, CannotRead, NotElf, Damaged, NoSection };

// Reads the contents of the section called name from the ELF file at path
// (32 or 64 bit, either byte order). Every offset and size taken from the
// file is checked against the file, so a damaged or hostile file yields
// Damaged, never a read outside the data. Sections above maxSize are
// refused as Damaged.
ElfSectionResult readElfSection(const QString& path, const QByteArray& name, QByteArray& data,
                                qint64 maxSize = 1 << 20);
// The same over an open, seekable device.
ElfSectionResult readElfSection(QIODevice& device, const QByteArray& name, QByteArray& data,
                                qint64 maxSize = 1 << 20);

} // namespace scrivo
