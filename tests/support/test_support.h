// SPDX-License-Identifier: GPL-3.0-or-later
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

// Runs action while every write past `bytes` in a file fails as on a full
// disk (RLIMIT_FSIZE binds root too); the signal it raises is ignored
// meanwhile. False, without running action, when the limit cannot be set.
bool runWithFileSizeLimit(long bytes, const std::function<void()>& action);

} // namespace scrivo::test
