// SPDX-License-Identifier: GPL-3.0-or-later
#include "elfbuilder.h"

#include "common/core/versioninfo.h"

#include <elf.h>

namespace scrivo::test
{
namespace
{

// Writer builds the file by appending integers of a chosen width in the file's byte order.
class Writer
{
public:
    explicit Writer(bool bigEndian) : m_bigEndian(bigEndian) {}

    void put(quint64 value, int size)
    {
        for (int i = 0; i < size; ++i) {
            // For big endian the most significant byte comes first: put(0x0102, 2) appends 01 02,
            // and in little endian it appends 02 01.
            const int shift = 8 * (m_bigEndian ? size - 1 - i : i);
            m_bytes.append(char((value >> shift) & 0xFF));
        }
    }
    // An address-sized field: 8 bytes in 64-bit files, 4 in 32-bit ones.
    void word(quint64 value, bool is64) { put(value, is64 ? 8 : 4); }
    void raw(const QByteArray& bytes) { m_bytes.append(bytes); }
    qsizetype size() const { return m_bytes.size(); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    bool m_bigEndian;
    QByteArray m_bytes;
};

// Section holds only the header fields that buildElf varies; writeSection writes zero flags and
// address, alignment 1 and entry size 0.
struct Section {
    quint32 name = 0;
    quint32 type = SHT_NULL;
    quint64 offset = 0;
    quint64 size = 0;
    quint32 link = 0;
};

// An entry takes 64 bytes in a 64-bit file and 40 in a 32-bit one (ten fields, six of them
// address-sized), matching the entry size written in the file header.
void writeSection(Writer& w, const Section& s, bool is64)
{
    w.put(s.name, 4);
    w.put(s.type, 4);
    w.word(0, is64); // flags
    w.word(0, is64); // addr
    w.word(s.offset, is64);
    w.word(s.size, is64);
    w.put(s.link, 4);
    w.put(0, 4);     // info
    w.word(1, is64); // addralign
    w.word(0, is64); // entsize
}

} // namespace

QByteArray buildElf(const ElfSpec& spec)
{
    const bool is64 = spec.is64;
    const int headerSize = is64 ? 64 : 52;
    // The table holds the empty name at 0, ".shstrtab" at 1 and the section's own name at 11,
    // which are the indexes the section headers use.
    const QByteArray names = QByteArray("\0.shstrtab\0", 11) + spec.sectionName + '\0';
    const quint64 namesOffset = headerSize;
    // The layout is file header, name table, contents, then the section-header table. With the
    // default name, the table is 27 bytes, so in a 64-bit file the contents start at 91.
    const quint64 contentsOffset = namesOffset + names.size();
    const quint64 tableOffset = contentsOffset + spec.contents.size();

    Writer w(spec.bigEndian);
    w.raw(QByteArray(ELFMAG, SELFMAG));
    w.put(is64 ? ELFCLASS64 : ELFCLASS32, 1);
    w.put(spec.bigEndian ? ELFDATA2MSB : ELFDATA2LSB, 1);
    w.put(EV_CURRENT, 1);
    // This pads the identification to EI_NIDENT bytes after the 4 magic bytes plus the class, data
    // and version bytes.
    w.raw(QByteArray(EI_NIDENT - 7, '\0'));
    w.put(ET_EXEC, 2);
    w.put(EM_X86_64, 2);
    w.put(EV_CURRENT, 4);
    w.word(0, is64); // entry
    w.word(0, is64); // phoff
    w.word(tableOffset, is64);
    w.put(0, 4); // flags
    w.put(headerSize, 2);
    w.put(0, 2); // phentsize
    w.put(0, 2); // phnum
    w.put(is64 ? 64 : 40, 2);
    // With extended numbering the count is 0 and the name-table index is SHN_XINDEX; the real
    // values 3 and 1 go in section 0's size and link instead.
    w.put(spec.extendedNumbering ? 0 : 3, 2);
    w.put(spec.extendedNumbering ? SHN_XINDEX : 1, 2);

    w.raw(names);
    w.raw(spec.contents);
    Section first;
    if (spec.extendedNumbering) {
        first.size = 3;
        first.link = 1;
    }
    writeSection(w, first, is64);
    writeSection(w, {1, SHT_STRTAB, namesOffset, quint64(names.size()), 0}, is64);
    writeSection(w,
                 {11, spec.noBits ? quint32(SHT_NOBITS) : quint32(SHT_PROGBITS), contentsOffset,
                  quint64(spec.contents.size()), 0},
                 is64);
    return w.bytes();
}

QByteArray versionRecord(const QList<QPair<QByteArray, QByteArray>>& pairs)
{
    QByteArray record = QByteArray(kVersionRecordMagic) + '\0';
    for (const auto& [key, value] : pairs)
        record += key + '\0' + value + '\0';
    return record + '\0';
}

} // namespace scrivo::test
