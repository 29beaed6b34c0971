// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/parallelpages.h"

#include <QFile>
#include <algorithm>

namespace scrivo
{

int parallelEngineLimit(int cores, int pagesQueued, qint64 availableBytes, int languages)
{
    if (pagesQueued <= 0)
        return 0;
    qint64 limit = std::min(std::max(1, cores), pagesQueued);
    if (availableBytes >= 0) {
        // Half of what is available stays for the pictures, the editor and
        // everything else the machine runs.
        const qint64 perEngine = kEngineBytesPerLanguage * std::max(1, languages);
        limit = std::min(limit, std::max<qint64>(1, availableBytes / 2 / perEngine));
    }
    return int(limit);
}

qint64 availableMemoryBytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // The file states no size, so QFile sees its end at once: read it whole.
    // A line reads "MemAvailable:   23703060 kB".
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3 && fields[0] == "MemAvailable:" && fields[2] == "kB") {
            bool ok = false;
            const qint64 kilobytes = fields[1].toLongLong(&ok);
            return ok ? kilobytes * 1024 : -1;
        }
    }
    return -1;
}

int languageCount(const QString& language)
{
    return int(language.split(u'+', Qt::SkipEmptyParts).size());
}

} // namespace scrivo
