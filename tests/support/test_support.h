#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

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

// Runs action while every write beyond maxBytes in a file fails with EFBIG
// (a full disk, for root as for anyone; the signal it would raise is ignored
// meanwhile). False when the limit cannot be set.
bool withFileSizeLimit(long maxBytes, const std::function<void()>& action);

} // namespace scrivo::test
