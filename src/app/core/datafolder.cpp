// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/datafolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace scrivo
{

QString withTrailingSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

bool IsFolderWritable(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(withTrailingSlash(folder) + u"chk.tmp");
    const int fd = ::open(probe.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

bool IsInstalledFolder(const QString& folder)
{
    return QFileInfo(withTrailingSlash(folder) + QLatin1String(kInstalledMarkName)).isFile();
}

QString chooseDataFolder(const QString& exeDir, const QString& dataHome, const QString& company,
                         const QString& product)
{
    // The mark is looked at first, so that an installed folder is not even
    // probed: the probe itself would be a write beside the program.
    if (!IsInstalledFolder(exeDir) && IsFolderWritable(exeDir))
        return withTrailingSlash(exeDir);
    // A new user's home may not hold the data home yet; it is made as the
    // XDG rules ask. A failure is ignored here: it shows up later as a failed
    // write, reported by whatever writes.
    const QString folder = withTrailingSlash(dataHome) + company + u'/' + product;
    QDir().mkpath(folder);
    return folder + u'/';
}

void copyTreeOverwriting(const QString& source, const QString& target)
{
    // Copying a folder onto itself would remove each file before copying it.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    if (canonicalSource.isEmpty() || canonicalSource == QFileInfo(target).canonicalFilePath())
        return;
    const QDir sourceDir(source);
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString destination = target + u'/' + sourceDir.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            QDir().mkpath(destination);
            continue;
        }
        QDir().mkpath(QFileInfo(destination).path());
        QFile::remove(destination);
        QFile::copy(entry.filePath(), destination);
    }
}

} // namespace scrivo
