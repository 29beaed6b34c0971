#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace scrivo::test
{

QString distDir()
{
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
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace scrivo::test
