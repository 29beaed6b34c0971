// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/popplerpages.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace scrivo
{

// A scanned PDF page is one picture covering the whole page. Such a page is
// read from the picture itself, at the resolution it was scanned at, rather
// than drawn: no resampling, and no time spent drawing. Answers the picture
// (with its resolution set) when page (1-based) of pdf is exactly that and
// its picture is stored in a form decoded here (JPEG; uncompressed or Flate
// grey, RGB or black and white); nothing otherwise (text, several pictures,
// a turned page, JBIG2, JPEG 2000, CCITT, a damaged stream), and the page is
// then drawn. password opens a protected file. Safe on several threads.
std::optional<QImage> fullPagePicture(const QString& pdf, int page,
                                      const QByteArray& password = {});

// A PDF page as the batch reads it: its own picture when it is a scanned
// page (see fullPagePicture), otherwise drawn by Poppler at dpi.
DrawnPdfPage readablePdfPage(const QString& pdf, int page, int dpi,
                             const QByteArray& password = {});

} // namespace scrivo
