// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance channel: a second start hands its request to the
// running instance over a local socket.
#include "capture/core/instancechannel.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using namespace std::chrono_literals;

// The later start blocks on its socket as main() does, so it runs on a
// thread of its own while this one answers.
bool forwardFromAnotherStart(const QString& name, InstanceRequest request)
{
    std::future<bool> sent = std::async(std::launch::async, [name, request] {
        InstanceChannel later(name);
        return later.forward(request, 3000);
    });
    while (sent.wait_for(10ms) != std::future_status::ready)
        QCoreApplication::processEvents();
    return sent.get();
}

class InstanceChannelTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString name() const { return dir.filePath(QStringLiteral("scrivo-test")); }
};

TEST_F(InstanceChannelTest, ASecondStartReachesTheRunningInstance)
{
    InstanceChannel running(name());
    ASSERT_TRUE(running.listen());
    QList<InstanceRequest> asked;
    QObject::connect(&running, &InstanceChannel::requested,
                     [&asked](InstanceRequest request) { asked << request; });

    EXPECT_TRUE(forwardFromAnotherStart(name(), InstanceRequest::ReadScreen));
    EXPECT_TRUE(forwardFromAnotherStart(name(), InstanceRequest::Raise));
    EXPECT_EQ(asked, (QList<InstanceRequest>{InstanceRequest::ReadScreen, InstanceRequest::Raise}));
    // The running instance keeps the channel; another cannot take it.
    InstanceChannel second(name());
    EXPECT_FALSE(second.listen());
}

TEST_F(InstanceChannelTest, WithoutARunningInstanceTheStartGoesOn)
{
    InstanceChannel alone(name());
    EXPECT_FALSE(alone.forward(InstanceRequest::Raise, 500));
    // A socket left behind by an instance that crashed is taken over.
    ASSERT_TRUE(test::writeFileBytes(name(), "stale"));
    EXPECT_TRUE(alone.listen());
    EXPECT_TRUE(forwardFromAnotherStart(name(), InstanceRequest::Raise));
}

TEST_F(InstanceChannelTest, AStrangerIsIgnoredAndNotAnswered)
{
    InstanceChannel running(name());
    ASSERT_TRUE(running.listen());
    int asked = 0;
    QObject::connect(&running, &InstanceChannel::requested, [&asked] { ++asked; });
    for (const QByteArray& junk : {QByteArray("open /etc/passwd\n"), QByteArray(500, 'x')}) {
        QLocalSocket stranger;
        stranger.connectToServer(name());
        ASSERT_TRUE(stranger.waitForConnected(2000));
        stranger.write(junk);
        stranger.flush();
        QByteArray answer;
        const QDeadlineTimer deadline(3000);
        while (stranger.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            answer += stranger.readAll();
        }
        EXPECT_NE(stranger.state(), QLocalSocket::ConnectedState) << "the channel hung up";
        EXPECT_TRUE(answer.isEmpty());
    }
    EXPECT_EQ(asked, 0);
    // The channel still answers a real start afterwards.
    EXPECT_TRUE(forwardFromAnotherStart(name(), InstanceRequest::Raise));
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace scrivo
