// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/pagefiles.h"

#include "image/core/imageloading.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace scrivo
{
namespace
{

// Page number -> file name for every "<base>-<digits>.png" in folder.
std::map<qint64, QString> numberedPages(const QString& folder, const QString& base)
{
    // The base is matched literally, and 1 to 9 digits keep every page number within an int.
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(base) +
                                     QStringLiteral("-(\\d{1,9})\\.png$"));
    std::map<qint64, QString> pages;
    // The glob only narrows the listing; the pattern decides. System entries are listed too, and
    // the loop then drops links.
    const QFileInfoList entries =
        QDir(folder).entryInfoList({base + QStringLiteral("-*.png")}, QDir::Files | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        const auto match = pattern.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        const qint64 page = match.captured(1).toLongLong();
        // Two spellings of one number: the six-digit name wins.
        auto [it, added] = pages.emplace(page, entry.fileName());
        // For "-7.png" and "-000007.png", whichever is listed first takes page 7, and the
        // six-digit name then replaces it.
        if (!added && entry.fileName() == QFileInfo(pageImagePath(base, int(page))).fileName())
            it->second = entry.fileName();
    }
    return pages;
}

} // namespace

QString pageImagePrefix(const QString& folder, int row)
{
    return QDir(folder).filePath(QStringLiteral("image") + QString::number(row));
}

QString pageImagePath(const QString& prefix, int page)
{
    // Pads to at least six digits: page 7 gives "-000007.png", and 1234567 stays as
    // "-1234567.png".
    return prefix + u'-' + QStringLiteral("%1").arg(page, 6, 10, QLatin1Char('0')) +
           QStringLiteral(".png");
}

QStringList listPageImages(const QString& prefix)
{
    // "/tmp/b/image3" splits into the folder "/tmp/b" and the base "image3". The map's key order
    // gives page order.
    const QFileInfo info(prefix);
    const QDir folder(info.absolutePath());
    QStringList paths;
    for (const auto& [page, name] : numberedPages(folder.path(), info.fileName()))
        paths << folder.filePath(name);
    return paths;
}

bool normalizePageImageNames(const QString& prefix)
{
    const QFileInfo info(prefix);
    const QString folder = info.absolutePath();
    bool ok = true;
    for (const auto& [page, name] : numberedPages(folder, info.fileName())) {
        const QString wanted = QFileInfo(pageImagePath(prefix, int(page))).fileName();
        if (name == wanted)
            continue;
        QDir dir(folder);
        // QDir::rename does not overwrite, so anything left at the wanted name is removed first.
        dir.remove(wanted);
        // `&& ok` comes last so every remaining file is still renamed after one fails, e.g.
        // "image2-01.png" becomes "image2-000001.png".
        ok = dir.rename(name, wanted) && ok;
    }
    return ok;
}

bool isPdfPath(const QString& path)
{
    return lowerExtension(path) == QStringLiteral(".pdf");
}

} // namespace scrivo
