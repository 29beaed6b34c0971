// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/systemtraineddata.h"

#include "langdata/core/languagefiles.h"
#include "langdata/core/languagefilewriter.h"
#include "langdata/core/traineddatacheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace scrivo
{
namespace
{

// The order matters: FindSystemTrainedData returns the first folder that has the file.
const char* const kDistributionFolders[] = {
    // The folder Debian's and Ubuntu's library is built to read first.
    "/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
    "/usr/share/tessdata",       // Fedora, Arch, openSUSE
    "/usr/local/share/tessdata", // built from source
};

} // namespace

// canonicalFilePath is empty for a path that does not exist, and it resolves symbolic links. So
// two candidates that lead to the same folder are listed once.
QStringList SystemTrainedDataFolders()
{
    QStringList folders;
    for (const char* candidate : kDistributionFolders) {
        const QString canonical = QFileInfo(QString::fromLatin1(candidate)).canonicalFilePath();
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir() && !folders.contains(canonical))
            folders.append(canonical);
    }
    return folders;
}

// The plain-name check keeps codeFile from reaching outside the given folders. isFile skips
// folders, and the content check skips files that are not trained data.
QString FindSystemTrainedData(const QString& codeFile, const QStringList& folders)
{
    if (!IsPlainFileName(codeFile))
        return {};
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(codeFile);
        if (QFileInfo(path).isFile() && IsTrainedDataFile(path))
            return path;
    }
    return {};
}

// Copies in 1 MiB blocks through LanguageFileWriter. read returns 0 at the end and -1 on error. A
// failed open or write sets ok false and stops the loop. On any failure the writer is destroyed
// without commit, so the target is untouched.
bool CopyLanguageFile(const QString& sourcePath, const QString& targetPath, QString& error)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2")
                    .arg(QDir::toNativeSeparators(sourcePath), source.errorString());
        return false;
    }
    LanguageFileWriter writer(targetPath);
    bool ok = writer.open();
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 got = 0;
    while (ok && (got = source.read(block.data(), block.size())) > 0)
        ok = writer.write(block.constData(), got);
    if (ok && got < 0) {
        error = QStringLiteral("Cannot read %1: %2")
                    .arg(QDir::toNativeSeparators(sourcePath), source.errorString());
        return false;
    }
    if (!ok || !writer.commit()) {
        error = writer.error();
        return false;
    }
    return true;
}

} // namespace scrivo
