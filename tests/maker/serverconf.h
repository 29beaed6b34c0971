// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maker/core/makerserver.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo::test
{

// The server a server.conf of these bytes names, read the way start-up
// reads the file beside the executable.
inline MakerServer serverFromConf(const QByteArray& config)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.conf"));
    EXPECT_TRUE(writeFileBytes(path, config));
    return MakerServer::fromConfigFile(path, dir.path());
}

} // namespace scrivo::test
