// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/batchfolder.h"

#include "common/core/error.h"
#include "common/core/translation.h"

#include <QDir>
#include <filesystem>
#include <system_error>

namespace scrivo
{
namespace
{

std::filesystem::path fsPath(const QString& path)
{
    // encodeName gives the file name bytes Qt uses for the local file system, so a non-ASCII
    // folder name reaches std::filesystem in that encoding.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

[[noreturn]] void fail(const QString& format, const QString& folder, const std::error_code& error)
{
    // The format's two %s become the folder, with native separators, and the system's message for
    // the error code.
    throw ScrivoError(FormatText(
        format, {QDir::toNativeSeparators(folder), QString::fromLocal8Bit(error.message())}));
}

} // namespace

QString batchFolderPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("temp"));
}

void removeBatchFolder(const QString& folder)
{
    // Nothing there (or a file where a parent folder should be): nothing
    // to delete.
    std::error_code error;
    // symlink_status looks at a link itself, not at its target. An error here also returns
    // quietly, with nothing deleted.
    const auto status = std::filesystem::symlink_status(fsPath(folder), error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return;
    // remove_all never follows symbolic links, the top one included.
    std::filesystem::remove_all(fsPath(folder), error);
    if (error)
        fail(TranslateText(QStringLiteral("Cannot delete the folder %s: %s")), folder, error);
}

void recreateBatchFolder(const QString& folder)
{
    removeBatchFolder(folder);
    std::error_code error;
    // create_directories also makes every missing parent folder.
    std::filesystem::create_directories(fsPath(folder), error);
    if (error)
        fail(TranslateText(QStringLiteral("Cannot create the folder %s: %s")), folder, error);
}

} // namespace scrivo
