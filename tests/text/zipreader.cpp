// SPDX-License-Identifier: GPL-3.0-or-later
#include "zipreader.h"

#include <QXmlStreamReader>
#include <zip.h>

namespace scrivo::test
{

// Opens the archive with libzip and copies every entry's name, uncompressed bytes and whether it
// was stored. An archive that fails to open yields an empty list.
QList<ZipMember> readZip(const QString& path)
{
    int error = 0;
    // ZIP_CHECKCONS adds libzip's consistency checks, so a malformed archive fails to open.
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return {};
    QList<ZipMember> members;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        // The buffer is sized to the uncompressed size before reading; if the entry cannot be
        // opened, it stays zero-filled.
        ZipMember member{stat.name, QByteArray(static_cast<qsizetype>(stat.size), '\0'),
                         stat.comp_method == ZIP_CM_STORE};
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file) {
            zip_fread(file, member.content.data(), stat.size);
            zip_fclose(file);
        }
        members.append(member);
    }
    zip_close(archive);
    return members;
}

// Reads the document to its end and reports whether any parse error occurred.
bool isWellFormedXml(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace scrivo::test
