// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace scrivo
{

// Where page number (1-based) of a scan of every page goes: folder/page-0001.png, ...
QString scannedPagePath(const QString& folder, int number);

// Writes a scanned page without loss (PNG; 8-bit grey when every pixel is
// grey) and atomically, making the folder when needed. False with the reason
// for the user when it cannot be written; no file is left then.
bool saveScannedPage(const QImage& page, const QString& path, QString* reason);

} // namespace scrivo
