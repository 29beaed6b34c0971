// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/systemtraineddata.h"

#include "langdata/core/languagefiles.h"
#include "langdata/core/languagefilewriter.h"
#include "langdata/core/traineddatacheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <string>
#include <tesseract/baseapi.h>
#include <vector>

namespace scrivo
{
namespace
{

// The library's default data folder is compiled into it (and may be moved by
// its own environment variable). The only way to learn it is to let it
// start: the start is given a reader that refuses every file, so nothing is
// loaded, and the folder of the refused path is the answer. The library
// reports the refusal on standard error. Runs once per process.
QString askLibraryForDataFolder()
{
    // The reader is a plain function pointer, so the path has to wait here.
    static std::string seen;
    tesseract::TessBaseAPI api;
    const auto refuse = [](const char* path, std::vector<char>*) {
        seen = path ? path : "";
        return false;
    };
    api.Init(nullptr, 0, "scrivo-probe", tesseract::OEM_DEFAULT, nullptr, 0, nullptr, nullptr,
             false, refuse);
    return seen.empty() ? QString() : QFileInfo(QFile::decodeName(seen.c_str())).path();
}

QString libraryDataFolder()
{
    static std::once_flag once;
    static QString folder;
    std::call_once(once, [] { folder = askLibraryForDataFolder(); });
    return folder;
}

const char* const kDistributionFolders[] = {
    "/usr/share/tesseract-ocr/5/tessdata", // Debian, Ubuntu
    "/usr/share/tesseract-ocr/4.00/tessdata",
    "/usr/share/tessdata",       // Fedora, Arch, openSUSE
    "/usr/local/share/tessdata", // built from source
};

} // namespace

QStringList SystemTrainedDataFolders()
{
    QStringList candidates{libraryDataFolder()};
    for (const char* folder : kDistributionFolders)
        candidates.append(QString::fromLatin1(folder));
    QStringList folders;
    for (const QString& candidate : candidates) {
        const QString canonical = QFileInfo(candidate).canonicalFilePath();
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir() && !folders.contains(canonical))
            folders.append(canonical);
    }
    return folders;
}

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
