// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace scrivo::fuzz
{

void ensureApplication()
{
    static std::unique_ptr<QCoreApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "scrivo-fuzz";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QCoreApplication>(argc, argv);
    }();
}

QString scratchFolder()
{
    // Kept for the whole process (never destroyed), so that the clean-up at
    // exit still finds it.
    static const QString* const folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        auto* path = new QString(base + QStringLiteral("/scrivo-fuzz-%1/").arg(getpid()));
        QDir().mkpath(*path);
        // Removed at exit so that long sessions leave nothing behind.
        std::atexit([] { QDir(scratchFolder()).removeRecursively(); });
        return path;
    }();
    return *folder;
}

QString writeInputFile(const QByteArray& bytes, const QString& name)
{
    const QString path = scratchFolder() + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("the scratch file cannot be written", path);
    return path;
}

// Control characters and non-ASCII as escapes, so that a NUL or a stray
// byte order mark shows in the report.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out;
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "PROPERTY BROKEN: %s\n%s\n", what, escaped(detail).constData());
    std::fflush(stderr);
    QDir(scratchFolder()).removeRecursively(); // libFuzzer keeps the input itself
    std::abort();
}

} // namespace scrivo::fuzz
