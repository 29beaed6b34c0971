// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/core/scannedpagefile.h"

#include "common/core/atomicfile.h"
#include "common/core/error.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace scrivo
{

QString scannedPagePath(const QString& folder, int number)
{
    return QDir(folder).filePath(
        QStringLiteral("page-%1.png").arg(number, 4, 10, QLatin1Char('0')));
}

bool saveScannedPage(const QImage& page, const QString& path, QString* reason)
{
    // A grey page in RGB would take three times the room for nothing.
    const QImage picture = page.allGray() ? page.convertToFormat(QImage::Format_Grayscale8) : page;
    try {
        // A folder that cannot be made fails as the write into it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        replaceFileAtomically(path, [&picture](QIODevice& device) {
            QImageWriter writer(&device, "png");
            if (!writer.write(picture))
                throw ScrivoError(writer.errorString());
        });
    } catch (const ScrivoError& error) {
        *reason = error.message();
        return false;
    }
    return true;
}

} // namespace scrivo
