// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/elfsection.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <elf.h>

namespace scrivo
{
namespace
{

// Bounds for tables read whole into memory; real executables stay far below.
constexpr quint64 kMaxSectionCount = 1 << 20;
// Caps the section-name table at 64 MiB.
constexpr quint64 kMaxNameTableSize = 64 << 20;

// Wraps a device with bounds-checked reads and byte-order correction of header fields. The device
// size is taken once, at construction.
class ElfFile
{
public:
    ElfFile(QIODevice& file, bool swap) : m_file(file), m_size(quint64(file.size())), m_swap(swap)
    {
    }

    // Reads size bytes at offset into out; false when they lie outside the file.
    bool readAt(quint64 offset, quint64 size, QByteArray& out)
    {
        // Written as a subtraction so that offset + size cannot wrap around. Example: with a file
        // size of 100, offset 90 and size 20 give 20 > 10, so the read is refused.
        if (offset > m_size || size > m_size - offset)
            return false;
        if (!m_file.seek(qint64(offset)))
            return false;
        out = m_file.read(qint64(size));
        // A short read also counts as failure.
        return quint64(out.size()) == size;
    }

    template <typename Struct> bool readStruct(quint64 offset, Struct& value)
    {
        QByteArray bytes;
        if (!readAt(offset, sizeof(Struct), bytes))
            return false;
        // Copying with memcpy out of the byte array avoids any alignment demand on the struct.
        std::memcpy(&value, bytes.constData(), sizeof(Struct));
        return true;
    }

    template <typename T> quint64 get(T field) const
    {
        // Swaps in the field's own width. m_swap is true when the file's byte order differs from
        // the host's.
        return m_swap ? quint64(qbswap(field)) : quint64(field);
    }

private:
    QIODevice& m_file;
    quint64 m_size;
    bool m_swap;
};

template <typename Ehdr, typename Shdr>
ElfSectionResult findSection(ElfFile& elf, const QByteArray& name, QByteArray& data, qint64 maxSize)
{
    Ehdr header;
    if (!elf.readStruct(0, header))
        return ElfSectionResult::Damaged;
    const quint64 tableOffset = elf.get(header.e_shoff);
    const quint64 entrySize = elf.get(header.e_shentsize);
    quint64 count = elf.get(header.e_shnum);
    quint64 namesIndex = elf.get(header.e_shstrndx);
    // An offset of 0 means the file has no section header table at all.
    if (tableOffset == 0)
        return ElfSectionResult::NoSection;
    // Entries larger than the struct are allowed and are stepped over using entrySize. Smaller
    // ones cannot hold a full Shdr.
    if (entrySize < sizeof(Shdr))
        return ElfSectionResult::Damaged;

    // Large files keep the real count and name-table index in section 0.
    Shdr first;
    if (!elf.readStruct(tableOffset, first))
        return ElfSectionResult::Damaged;
    // Example: with e_shnum 0 and section 0's sh_size 70000, count becomes 70000. When e_shstrndx
    // is SHN_XINDEX, the index is taken from section 0's sh_link.
    if (count == 0)
        count = elf.get(first.sh_size);
    if (namesIndex == SHN_XINDEX)
        namesIndex = elf.get(first.sh_link);
    if (count == 0)
        return ElfSectionResult::NoSection;
    // With count at most 2^20 and entrySize coming from a 16-bit field, count * entrySize below
    // cannot overflow 64 bits.
    if (count > kMaxSectionCount || namesIndex >= count)
        return ElfSectionResult::Damaged;

    QByteArray table;
    if (!elf.readAt(tableOffset, count * entrySize, table))
        return ElfSectionResult::Damaged;
    // Only ever called with index < count, so the copy stays inside table.
    auto section = [&](quint64 index) {
        Shdr entry;
        std::memcpy(&entry, table.constData() + index * entrySize, sizeof(Shdr));
        return entry;
    };
    // SHT_NOBITS sections occupy no bytes in the file, so they are treated as unreadable rather
    // than read from sh_offset.
    auto contents = [&](const Shdr& entry, quint64 limit, QByteArray& out) {
        const quint64 size = elf.get(entry.sh_size);
        return elf.get(entry.sh_type) != SHT_NOBITS && size <= limit &&
               elf.readAt(elf.get(entry.sh_offset), size, out);
    };

    QByteArray names;
    if (!contents(section(namesIndex), kMaxNameTableSize, names))
        return ElfSectionResult::Damaged;
    for (quint64 i = 0; i < count; ++i) {
        const Shdr entry = section(i);
        const quint64 nameOffset = elf.get(entry.sh_name);
        // A name offset past the table skips that entry instead of failing the whole file.
        if (nameOffset >= quint64(names.size()))
            continue;
        const char* start = names.constData() + nameOffset;
        const qsizetype available = names.size() - qsizetype(nameOffset);
        const qsizetype length = qstrnlen(start, size_t(available));
        // length == available means no terminating zero was found before the table ends, so the
        // name is incomplete and the entry is skipped.
        if (length == available || QByteArrayView(start, length) != name)
            continue;
        // Only the first section carrying the name counts. If it exceeds maxSize or its bytes lie
        // outside the file, the result is Damaged without searching further.
        return contents(entry, quint64(maxSize), data) ? ElfSectionResult::Found
                                                       : ElfSectionResult::Damaged;
    }
    return ElfSectionResult::NoSection;
}

} // namespace

ElfSectionResult readElfSection(const QString& path, const QByteArray& name, QByteArray& data,
                                qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ElfSectionResult::CannotRead;
    return readElfSection(file, name, data, maxSize);
}

ElfSectionResult readElfSection(QIODevice& file, const QByteArray& name, QByteArray& data,
                                qint64 maxSize)
{
    // Seeking to 0 means a device that was already read from is still parsed from its start.
    if (!file.seek(0))
        return ElfSectionResult::CannotRead;
    const QByteArray ident = file.read(EI_NIDENT);
    if (ident.size() < EI_NIDENT || std::memcmp(ident.constData(), ELFMAG, SELFMAG) != 0)
        return ElfSectionResult::NotElf;
    const char elfClass = ident.at(EI_CLASS);
    const char byteOrder = ident.at(EI_DATA);
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) ||
        (byteOrder != ELFDATA2LSB && byteOrder != ELFDATA2MSB))
        return ElfSectionResult::NotElf;
    const bool hostIsLittle = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    // The swap flag is set when the file's declared byte order differs from the host's, so every
    // later header field is converted through get.
    ElfFile elf(file, (byteOrder == ELFDATA2LSB) != hostIsLittle);
    if (elfClass == ELFCLASS64)
        return findSection<Elf64_Ehdr, Elf64_Shdr>(elf, name, data, maxSize);
    return findSection<Elf32_Ehdr, Elf32_Shdr>(elf, name, data, maxSize);
}

} // namespace scrivo
