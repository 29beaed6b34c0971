// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/restart.h"
#include "support/test_support.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// On its first run the helper writes "first" and restarts itself; the new instance appends a line
// with its argument count and exits.
TEST(RestartTest, StartsTheExecutableAgainWithoutArguments)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SCRIVO_RESTART_MARKER"), marker);
    helper.setProcessEnvironment(environment);
    // SCRIVO_TEST_RESTART_HELPER holds the helper's path, passed in by the build; no arguments are
    // given.
    helper.start(QStringLiteral(SCRIVO_TEST_RESTART_HELPER), {});
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);

    // The fresh instance runs detached; wait for its line.
    const QDeadlineTimer deadline(30000);
    // The restarted instance is not a child this test can wait on, so the marker is polled every
    // 50 ms for up to 30 seconds.
    while (!test::readFileBytes(marker).contains("second") && !deadline.hasExpired())
        QThread::msleep(50);
    // The marker must hold exactly one line from each run, and the second run must have received
    // zero arguments.
    EXPECT_EQ(test::readFileBytes(marker), QByteArray("first\nsecond args=0\n"));
}

} // namespace
} // namespace scrivo
