// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// Page pictures of a batch run: list row N of the batch window writes its
// pages as <folder>/imageN-000001.png, <folder>/imageN-000002.png, ...

// The path prefix of list row `row` (1-based): <folder>/image<row>.
QString pageImagePrefix(const QString& folder, int row);
// prefix + "-" + the page number as at least six digits + ".png".
QString pageImagePath(const QString& prefix, int page);

// The page pictures under prefix that exist, in page order (by number,
// whatever the listing order), as full paths. Folders and links are not
// pages.
QStringList listPageImages(const QString& prefix);

// Gives the pictures a page tool wrote under its own numbering
// (<prefix>-1.png, <prefix>-01.png, ...) the six-digit names. Returns false
// when a file could not be renamed.
bool normalizePageImageNames(const QString& prefix);

// A ".pdf" extension in any case; any other file counts as a picture.
bool isPdfPath(const QString& path);

} // namespace scrivo
