// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>

namespace scrivo::test
{

QString distDir()
{
    // The path is a compile definition, so it is fixed when the test binary is built; sourceDir
    // works the same way.
    return QStringLiteral(SCRIVO_TEST_DIST_DIR);
}
QString sourceDir()
{
    return QStringLiteral(SCRIVO_TEST_SOURCE_DIR);
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are made first; if that fails, the open below fails and the call
    // returns false.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as failure, which is how a write past the limit set by
    // runWithFileSizeLimit shows up here.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool runWithFileSizeLimit(long bytes, const std::function<void()>& action)
{
    rlimit old{};
    if (getrlimit(RLIMIT_FSIZE, &old) != 0)
        return false;
    rlimit small = old;
    small.rlim_cur = rlim_t(bytes);
    // SIGXFSZ would end the process on the first write past the limit; while it is ignored, that
    // write just fails.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        std::signal(SIGXFSZ, previousHandler);
        return false;
    }
    action();
    // The old limit and the old handler are put back in the reverse order of setting them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    return true;
}

} // namespace scrivo::test
