// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace scrivo
{

// Pictures in the HEIF container, as phones save them (HEIC) and as AVIF,
// decoded with libheif. Qt's own plugins read WebP; these they do not.

// True when the bytes (the file's first 12 or more) begin a HEIF file
// libheif can read.
bool isHeifPicture(const QByteArray& head);

struct HeifPicture {
    // The primary picture, turned and mirrored as the file's orientation
    // says (its rotation and mirror properties, which HEIF readers must
    // apply; an Exif orientation inside describes the same). Null when the
    // file was not decoded.
    QImage picture;
    // Why not, in libheif's words (English); empty on success.
    QString error;
};

// Decodes the primary picture. A picture whose decoded form would take more
// than maxBytes (4 bytes a pixel) is refused before it is decoded; 0 sets
// no bound. Never throws.
HeifPicture decodeHeifPicture(const QByteArray& bytes, qint64 maxBytes = 0);

// The primary picture's size as it is shown (upright), read from the
// file's header without decoding; invalid when the file does not tell.
QSize heifPictureSize(const QByteArray& bytes);

// From the first call on, Qt's image readers in this process read HEIF and
// AVIF files too (formats "heif", "heic" and "avif", and by content). Any
// thread; later calls do nothing.
void registerHeifReader();

} // namespace scrivo
