// SPDX-License-Identifier: GPL-3.0-or-later
// The portal client against a Screenshot portal of the test's own on a
// private session bus.
#include "capture/core/portalscreenshot.h"
#include "fakeportal.h"

#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace scrivo
{
namespace
{

using Kind = ScreenshotAnswer::Kind;

// Like CaptureWindow: one private bus per suite, and a fresh FakePortal on its own connection for
// each test, skipped if the daemon did not start.
class PortalClient : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { bus = std::make_unique<test::PrivateBus>(); }
    static void TearDownTestSuite() { bus.reset(); }
    void SetUp() override
    {
        if (!bus->started())
            GTEST_SKIP() << bus->problem().toStdString();
        portal = std::make_unique<test::FakePortal>(bus->connect(QStringLiteral("portal")));
    }

    // Asks once and waits for the answer.
    std::optional<ScreenshotAnswer> ask(int timeoutMs = 2000)
    {
        // A new client for each ask, on a connection separate from the portal's.
        PortalScreenshot client(bus->connect(QStringLiteral("client")));
        client.setCallTimeout(timeoutMs);
        std::optional<ScreenshotAnswer> answer;
        QObject::connect(&client, &PortalScreenshot::answered,
                         [&answer](const ScreenshotAnswer& a) { answer = a; });
        // The parent window string must reach the portal unchanged; the first test checks it.
        client.request(QStringLiteral("x11:1f"));
        // busy() is true from the request until the answer and false once it is given.
        EXPECT_TRUE(client.busy());
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000));
        EXPECT_FALSE(client.busy());
        return answer;
    }

    static inline std::unique_ptr<test::PrivateBus> bus;
    std::unique_ptr<test::FakePortal> portal;
};

TEST_F(PortalClient, APictureIsAskedForInteractivelyAndItsFileNamed)
{
    // The space is percent-encoded in the uri and must come back decoded in the path.
    portal->uri = QUrl::fromLocalFile(QStringLiteral("/tmp/shot 1.png")).toString();
    const auto answer = ask();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, Kind::Picture);
    EXPECT_EQ(answer->path, QStringLiteral("/tmp/shot 1.png"));
    EXPECT_EQ(portal->calls, 1);
    EXPECT_EQ(portal->parentWindow, QStringLiteral("x11:1f"));
    EXPECT_TRUE(portal->options.value(QStringLiteral("interactive")).toBool());
    // The client sends a non-empty handle_token and asks for the interactive dialog.
    EXPECT_FALSE(portal->options.value(QStringLiteral("handle_token")).toString().isEmpty());
}

struct PortalCase {
    test::FakePortal::Answer answer;
    uint code;
    const char* uri;
    Kind kind;
};

class PortalAnswers : public PortalClient, public ::testing::WithParamInterface<PortalCase>
{
};

TEST_P(PortalAnswers, EveryEndIsTold)
{
    const PortalCase& c = GetParam();
    portal->answer = c.answer;
    portal->code = c.code;
    portal->uri = QString::fromUtf8(c.uri);
    // 400 ms keeps the NoReply case short: the call times out, and that counts as no portal.
    const auto answer = ask(400);
    ASSERT_TRUE(answer) << "no answer at all";
    EXPECT_EQ(answer->kind, c.kind);
    // A failed call carries the portal error's text as its detail.
    if (c.kind == Kind::Failed && c.answer == test::FakePortal::Answer::CallError) {
        EXPECT_EQ(answer->detail, QStringLiteral("the compositor refused"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortalAnswers,
    ::testing::Values(PortalCase{test::FakePortal::Answer::Response, 1, "", Kind::Cancelled},
                      PortalCase{test::FakePortal::Answer::Response, 2, "", Kind::Failed},
                      PortalCase{test::FakePortal::Answer::Response, 0, "https://example.org/s.png",
                                 Kind::NotLocalFile},
                      PortalCase{test::FakePortal::Answer::CallError, 0, "", Kind::Failed},
                      // A portal that never answers counts as none: the window's own road.
                      PortalCase{test::FakePortal::Answer::NoReply, 0, "", Kind::Unavailable}));

TEST_F(PortalClient, NoPortalOnTheBusMeansUnavailable)
{
    portal.reset();
    const auto answer = ask();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, Kind::Unavailable);
}

TEST(PortalClientWithoutBus, ABusThatCannotBeReachedMeansUnavailable)
{
    // Unconnected bus: the answer is not emitted inside request() but later from the event loop,
    // and it says Unavailable.
    PortalScreenshot client(QDBusConnection(QStringLiteral("never connected")));
    std::optional<ScreenshotAnswer> answer;
    QObject::connect(&client, &PortalScreenshot::answered,
                     [&answer](const ScreenshotAnswer& a) { answer = a; });
    client.request(QString());
    EXPECT_FALSE(answer) << "answered within the call";
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 2000));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, Kind::Unavailable);
}

} // namespace
} // namespace scrivo
