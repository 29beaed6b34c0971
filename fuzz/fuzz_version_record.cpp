// SPDX-License-Identifier: GPL-3.0-or-later
// The version record reader on any file: as raw bytes, and as the content of
// the record's section inside a well-formed ELF file of every layout. It
// answers or raises ScrivoError; the numbers it answers are 16-bit.
#include "common/core/error.h"
#include "common/core/versioninfo.h"
#include "elfbuilder.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const uint8_t layout = input.byte();
    QByteArray file = input.rest();
    if (layout & 1) {
        test::ElfSpec spec;
        spec.is64 = layout & 2;
        spec.bigEndian = layout & 4;
        spec.extendedNumbering = layout & 8;
        spec.noBits = (layout & 0x30) == 0x30;
        spec.contents = (layout & 0x40) ? QByteArray(kVersionRecordMagic) + '\0' + file : file;
        file = test::buildElf(spec);
    }
    const QString path = fuzz::writeInputFile(file, QStringLiteral("scrivo"));
    try {
        const TEXEVersionData record = ReadEXEVersionData(path);
        FUZZ_CHECK(!record.CompanyName.contains(QChar()), record.CompanyName);
    } catch (const ScrivoError& error) {
        FUZZ_CHECK(!QString::fromUtf8(error.what()).isEmpty());
    }
    try {
        const FileVersionNumber number = ReadFileVersion(path);
        for (int part : {number.major, number.minor, number.release, number.build})
            FUZZ_CHECK(part >= 0 && part <= 0xffff, QString::number(part));
    } catch (const ScrivoError&) {
    }
    return 0;
}
