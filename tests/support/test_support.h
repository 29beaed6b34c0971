#pragma once

#include <QByteArray>
#include <QString>

namespace scrivo::test
{

// The built application folder (build/dist), as laid out by the build.
QString distDir();
// The project's source tree.
QString sourceDir();

// The bytes of a file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);
// Writes bytes to path, creating missing parent folders; false on failure.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

} // namespace scrivo::test
