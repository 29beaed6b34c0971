// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// The batch folder holds the page pictures of one run: data folder + "temp".
QString batchFolderPath(const QString& dataFolder);

// Deletes the folder with everything in it. A symbolic link (the folder
// itself or anything inside) is removed as a link: nothing outside the
// folder is ever touched. A missing folder is fine. Throws ScrivoError
// naming the folder and the cause.
void removeBatchFolder(const QString& folder);
// Deletes the folder as above and creates it empty, with missing parents.
void recreateBatchFolder(const QString& folder);

} // namespace scrivo
