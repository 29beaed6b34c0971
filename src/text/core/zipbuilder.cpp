// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/zipbuilder.h"

#include "common/core/error.h"
#include "common/core/translation.h"

#include <memory>
#include <zip.h>

namespace scrivo
{

namespace
{

// Every libzip failure in this file ends here, with libzip's own message as the cause inside the
// translated text.
[[noreturn]] void throwZipError(const char* cause)
{
    throw ScrivoError(FormatText(TranslateText(QStringLiteral("Could not build the document: %s")),
                                 {QString::fromUtf8(cause)}));
}

// zip_error_t must be finalised to free the text zip_error_strerror makes.
struct ZipError {
    ZipError() { zip_error_init(&error); }
    ~ZipError() { zip_error_fini(&error); }
    // Copies are forbidden because two copies would finalise the same zip_error_t twice.
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;
    zip_error_t error;
};

// These deleters let unique_ptr free the source or drop the archive when a later step throws
// partway through.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

// zip_discard drops the archive without writing anything into the buffer source.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

void addEntry(zip_t* archive, const ZipEntry& entry)
{
    // The entry's bytes live in the caller's list until the archive closes.
    zip_source_t* data = zip_source_buffer(archive, entry.content.constData(),
                                           static_cast<zip_uint64_t>(entry.content.size()), 0);
    if (!data)
        throwZipError(zip_strerror(archive));
    const zip_int64_t index = zip_file_add(archive, entry.name.constData(), data, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes ownership of the source only when it succeeds, so a failed add must free
    // the source here.
    if (index < 0) {
        zip_source_free(data);
        throwZipError(zip_strerror(archive));
    }
    // ZIP_CM_STORE keeps the bytes unchanged; the final argument 0 asks for libzip's default
    // compression level.
    const zip_int32_t method = entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) < 0)
        throwZipError(zip_strerror(archive));
}

// Reads the finished archive back from the source in 16 KiB chunks. A negative read ends the loop
// and is reported only after the source is closed.
QByteArray readAll(zip_source_t* source)
{
    if (zip_source_open(source) < 0)
        throwZipError(zip_error_strerror(zip_source_error(source)));
    QByteArray bytes;
    char chunk[16384];
    zip_int64_t n = 0;
    while ((n = zip_source_read(source, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<qsizetype>(n));
    zip_source_close(source);
    if (n < 0)
        throwZipError(zip_error_strerror(zip_source_error(source)));
    return bytes;
}

} // namespace

// Builds the archive into a growable in-memory source: zip_close writes the archive there, and the
// kept reference lets the bytes be read after the archive is gone.
QByteArray buildZip(const QList<ZipEntry>& entries)
{
    ZipError error;
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error.error));
    if (!buffer)
        throwZipError(zip_error_strerror(&error.error));
    ArchivePtr archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error.error));
    if (!archive)
        throwZipError(zip_error_strerror(&error.error));
    // The archive now owns one reference; keep ours to read the result.
    zip_source_keep(buffer.get());
    // An entry that fails throws out of the loop; the archive is then discarded with nothing
    // written, and our reference to the buffer is freed.
    for (const ZipEntry& entry : entries)
        addEntry(archive.get(), entry);
    // On success zip_close writes every entry into the buffer and frees the archive. On failure
    // the archive stays open, and ArchivePtr discards it.
    if (zip_close(archive.get()) < 0)
        throwZipError(zip_strerror(archive.get()));
    // The archive no longer exists after a successful close, so the pointer is released to keep
    // ArchiveDiscard from touching it.
    archive.release();
    return readAll(buffer.get());
}

} // namespace scrivo
