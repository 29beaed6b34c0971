// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maker/core/makerserver.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo::test
{

// Points every exchange at the server an override file names, the way a
// server.conf beside the executable does, and restores the previous server
// when the test leaves the scope (also after a failed assertion).
class ScopedServerConfig
{
public:
    explicit ScopedServerConfig(const QByteArray& config) : m_original(MakerServer::current())
    {
        const QString path = m_dir.filePath(QStringLiteral("server.conf"));
        EXPECT_TRUE(writeFileBytes(path, config));
        MakerServer::setCurrent(MakerServer::fromConfigFile(path, m_dir.path()));
    }
    ~ScopedServerConfig() { MakerServer::setCurrent(m_original); }
    ScopedServerConfig(const ScopedServerConfig&) = delete;
    ScopedServerConfig& operator=(const ScopedServerConfig&) = delete;

private:
    MakerServer m_original;
    QTemporaryDir m_dir;
};

} // namespace scrivo::test
