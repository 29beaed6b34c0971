// SPDX-License-Identifier: GPL-3.0-or-later
// Read Text from Screen in the main window: the portal road against a
// portal of the test's own on a private session bus, with the real engine.
#include "../app/windowfixture.h"
#include "app/core/settingkeys.h"
#include "app/ui/memoeditor.h"
#include "capture/core/captureregion.h"
#include "capture/core/instancechannel.h"
#include "capture/ui/regionoverlay.h"
#include "capture/ui/screencapture.h"
#include "fakeportal.h"
#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <chrono>
#include <future>
#include <memory>

namespace scrivo
{
namespace
{

using namespace std::chrono_literals;
using test::FakePortal;

// Runs the main window against a FakePortal on the private bus. The portal is made fresh for each
// test; the bus lives as long as the suite.
class CaptureWindow : public test::WindowTest
{
protected:
    // Each suite built on this fixture starts its own daemon into the one static pointer and ends
    // it when the suite is done.
    static void SetUpTestSuite() { bus = std::make_unique<test::PrivateBus>(); }
    static void TearDownTestSuite() { bus.reset(); }

    void SetUp() override
    {
        // Skips before the window is made, so no test runs against the desktop's own bus.
        if (!bus->started())
            GTEST_SKIP() << bus->problem().toStdString();
        WindowTest::SetUp();
        // The portal and the capture take separate named connections, so the call goes over the
        // bus rather than staying inside one connection.
        portal = std::make_unique<FakePortal>(bus->connect(QStringLiteral("portal")));
        capture()->setPortalBus(bus->connect(QStringLiteral("client")));
        // One second for the portal call, so a portal that never answers does not hold the test
        // for the default bus timeout.
        capture()->setPortalTimeout(1000);
        // Without this, the copy test could pass on text left by an earlier test.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        portal.reset();
        WindowTest::TearDown();
    }

    ScreenCapture* capture() const { return child<ScreenCapture>(QStringLiteral("ScreenCapture")); }

    // The portal answers with this picture file.
    void portalGives(const QString& path) { portal->uri = QUrl::fromLocalFile(path).toString(); }
    // A 900 x 260 picture with known words at (40,80), written into the temporary folder. The
    // tests check for its size and words after a capture.
    QString textPicture()
    {
        return test::renderPicture(file(QStringLiteral("screen.png")), QSize(900, 260),
                                   {{QStringLiteral("Screen words here"), QPoint(40, 80)}});
    }

    // Reads from the screen through the item and waits for the capture
    // (and a run it starts) to end.
    void readFromScreen()
    {
        action(QStringLiteral("ReadTextfromScreen1"))->trigger();
        settle();
    }
    void settle()
    {
        // First the capture must end, then any reading run it started; checking only the first
        // would test the editor before the text arrives.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !capture()->capturing(); }, 10000));
        EXPECT_TRUE(waitForIdle());
    }

    static inline std::unique_ptr<test::PrivateBus> bus;
    std::unique_ptr<FakePortal> portal;
};

TEST_F(CaptureWindow, TheItemsSitInTheFileMenuAndBesideOpen)
{
    const QAction* item = action(QStringLiteral("ReadTextfromScreen1"));
    EXPECT_EQ(item->text(), QStringLiteral("Read Text from Screen..."));
    EXPECT_FALSE(item->shortcut().isEmpty());
    EXPECT_TRUE(child<QMenu>(QStringLiteral("File1"))->actions().contains(item));
    EXPECT_TRUE(toolButton(QStringLiteral("ButtonLoad"))
                    ->menu()
                    ->actions()
                    .contains(action(QStringLiteral("ReadTextfromScreen2"))));
    // The defaults: reading starts after a capture, and the text is not copied.
    EXPECT_TRUE(action(QStringLiteral("StartReadingafterScreenCapture1"))->isChecked());
    EXPECT_FALSE(action(QStringLiteral("CopyTextafterScreenCapture1"))->isChecked());
}

TEST_F(CaptureWindow, TheCapturedRegionIsReadAndItsTextCopied)
{
    // Triggering the checkable item turns copying on, and the stored setting follows.
    action(QStringLiteral("CopyTextafterScreenCapture1"))->trigger();
    EXPECT_EQ(setting(settings::kCopyTextAfterCapture), settings::kOn);
    portalGives(textPicture());
    readFromScreen();

    EXPECT_EQ(portal->calls, 1);
    EXPECT_EQ(view()->picture().size(), QSize(900, 260));
    // The picture came from the portal's file, but the window must not treat that file as the open
    // document.
    EXPECT_TRUE(window->sourcePath().isEmpty()) << "a capture names no file";
    EXPECT_TRUE(editorText().contains(QStringLiteral("Screen words here")))
        << editorText().toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Screen words here")));
    // The clipboard holds exactly the last run's text, not the editor's whole content.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), window->lastRunText());
    // The screen's resolution, not the file's.
    const QScreen* screen = window->screen();
    EXPECT_EQ(view()->picture().dotsPerMeterX(),
              screenDotsPerMeter(screen->logicalDotsPerInch(), screen->devicePixelRatio()));
    // The run switched to the second page; the case without Start Reading stays on the first.
    EXPECT_EQ(pages()->currentIndex(), 1);
}

TEST_F(CaptureWindow, WithoutStartReadingThePictureWaitsForStart)
{
    // Turns Start Reading off from its default of on.
    action(QStringLiteral("StartReadingafterScreenCapture1"))->trigger();
    EXPECT_EQ(setting(settings::kStartReadingAfterCapture), settings::kOff);
    portalGives(textPicture());
    readFromScreen();
    EXPECT_EQ(view()->picture().size(), QSize(900, 260));
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_TRUE(editorText().isEmpty());
    EXPECT_EQ(pages()->currentIndex(), 0);
}

// Cancelling, a portal's error, a picture that cannot be read, an address
// that is no local file, a region of a few pixels: the work stays as it was.
struct BadCase {
    // Names the test through the lambda given to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    FakePortal::Answer answer;
    uint code;
    const char* file;    // written into the temporary folder, then named
    // The FewPixels case relies on this 4 x 4 picture being refused as too small.
    QByteArray contents; // empty: a 4 x 4 picture is rendered instead
    const char* message; // part of the message; nullptr: no message
};

class CaptureRefused : public CaptureWindow, public ::testing::WithParamInterface<BadCase>
{
};

TEST_P(CaptureRefused, NothingChanges)
{
    const BadCase& c = GetParam();
    // Existing work and text are put in place first, so the test can show that a refused capture
    // leaves them untouched.
    window->openPicture(test::renderBlock(file(QStringLiteral("work.png")), QSize(300, 200)));
    window->memo()->setText(QStringLiteral("the user's text"));
    // The cache key tells whether the view still shows the very same image, not just an equal one.
    const qint64 pictureKey = view()->picture().cacheKey();
    portal->answer = c.answer;
    portal->code = c.code;
    if (c.file) {
        const QString path = file(QString::fromUtf8(c.file));
        if (c.contents.isEmpty())
            test::renderBlock(path, QSize(4, 4));
        else
            ASSERT_TRUE(test::writeFileBytes(path, c.contents));
        portalGives(path);
    } else {
        portal->uri = QStringLiteral("https://example.org/shot.png");
    }
    test::ModalCloser closer;
    readFromScreen();
    // Exactly one message containing c.message is expected, or none at all for a plain cancel.
    if (c.message) {
        ASSERT_EQ(closer.texts.size(), 1);
        EXPECT_TRUE(closer.texts.constFirst().contains(QString::fromUtf8(c.message)))
            << closer.texts.constFirst().toStdString();
    } else {
        EXPECT_TRUE(closer.texts.isEmpty());
    }
    EXPECT_EQ(view()->picture().cacheKey(), pictureKey);
    EXPECT_EQ(editorText(), QStringLiteral("the user's text"));
    EXPECT_EQ(window->sourcePath(), file(QStringLiteral("work.png")));
}

// Code 1 is a cancel and shows nothing. Damaged is a file that starts like a PNG but breaks off.
// CallError makes the portal call itself fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureRefused,
    ::testing::Values(
        BadCase{"Cancel", FakePortal::Answer::Response, 1, "unused.png", "x", nullptr},
        BadCase{"ToolFailed", FakePortal::Answer::Response, 2, "unused.png", "x",
                "ended without a picture"},
        BadCase{"CallError", FakePortal::Answer::CallError, 0, "unused.png", "x",
                "the compositor refused"},
        BadCase{"Damaged", FakePortal::Answer::Response, 0, "damaged.png",
                QByteArray("\x89PNG\r\n\x1a\n broken"), "cannot be read"},
        BadCase{"NotAFile", FakePortal::Answer::Response, 0, nullptr, {}, "example.org"},
        BadCase{"FewPixels", FakePortal::Answer::Response, 0, "tiny.png", {}, "too small"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// On the offscreen platform (neither portal nor X11) the user is told why
// and what to install.
TEST_F(CaptureWindow, WithoutPortalOrX11TheMessageSaysWhatToInstall)
{
    // With the portal gone nothing answers on the bus, and the offscreen platform has no grab of
    // its own either.
    portal.reset();
    test::ModalCloser closer;
    readFromScreen();
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts.constFirst().contains(QStringLiteral("xdg-desktop-portal")));
    EXPECT_TRUE(view()->picture().isNull());
}

// The window's own road where no portal answers, as on an X11 session; the
// screen it grabs holds a line of known text.
class OwnRoad : public CaptureWindow
{
protected:
    void SetUp() override
    {
        CaptureWindow::SetUp();
        // GTEST_SKIP in the base SetUp only returns from that function, so a skipped test must
        // stop here too, before it touches the window.
        if (IsSkipped())
            return;
        // Without a portal the capture falls back to the window's own road.
        portal.reset();
        screen = QImage(test::renderPicture(file(QStringLiteral("desktop.png")), QSize(800, 600),
                                            {{QStringLiteral("Grabbed words"), QPoint(80, 100)}}));
        ASSERT_FALSE(screen.isNull());
        // Every grab returns the 800 x 600 picture, whatever screen is asked for.
        capture()->setOwnRoad([this](QScreen*) { return screen; });
    }

    // Starts the capture and waits for the overlay over the grabbed screen.
    RegionOverlay* overlayShown()
    {
        action(QStringLiteral("ReadTextfromScreen1"))->trigger();
        RegionOverlay* overlay = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&overlay] {
                // The overlay is a top-level widget of its own, so it is found by polling for a
                // visible RegionOverlay.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* o = qobject_cast<RegionOverlay*>(w); o && o->isVisible())
                        overlay = o;
                return overlay != nullptr;
            },
            5000));
        return overlay;
    }

    QImage screen;
};

TEST_F(OwnRoad, TheDraggedRegionIsCutExactlyAndRead)
{
    RegionOverlay* overlay = overlayShown();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(window->isVisible()) << "the window hides while the screen is grabbed";
    QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
    QTest::mouseMove(overlay, QPoint(300, 150));
    // Only the press and release points decide the region. 700 - 40 by 220 - 60 gives the expected
    // 660 x 160, so overlay points map one to one onto the grabbed pixels here.
    QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(700, 220));
    settle();

    EXPECT_TRUE(window->isVisible());
    const QImage picture = view()->picture();
    ASSERT_EQ(picture.size(), QSize(660, 160));
    // Corners and a middle point of the cut must match the grabbed screen shifted by the press
    // point (40,60).
    for (const QPoint p : {QPoint(0, 0), QPoint(45, 50), QPoint(659, 159)})
        EXPECT_EQ(picture.pixel(p), screen.pixel(p + QPoint(40, 60))) << p.x() << "," << p.y();
    EXPECT_TRUE(editorText().contains(QStringLiteral("Grabbed words")))
        << editorText().toStdString();
}

TEST_F(OwnRoad, EscapeBringsTheWindowBackWithItsWork)
{
    window->openPicture(test::renderBlock(file(QStringLiteral("work.png")), QSize(300, 200)));
    const qint64 pictureKey = view()->picture().cacheKey();
    RegionOverlay* overlay = overlayShown();
    ASSERT_NE(overlay, nullptr);
    // Escape ends the capture with no region. The window returns with its picture unchanged and no
    // text read.
    QTest::keyClick(overlay, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(view()->picture().cacheKey(), pictureKey);
    EXPECT_TRUE(editorText().isEmpty());
}

TEST_F(OwnRoad, AClickWithoutADragIsRefused)
{
    RegionOverlay* overlay = overlayShown();
    ASSERT_NE(overlay, nullptr);
    test::ModalCloser closer;
    // A click leaves an empty region, which ends in the "too small" message and no picture.
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    settle();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts.constFirst().contains(QStringLiteral("too small")));
    EXPECT_TRUE(view()->picture().isNull());
}

// A second start while this window runs: the request comes over the
// single-instance channel. Without arguments the window only comes forward;
// with "--read-screen" the text lands in this window.
class SecondStart : public CaptureWindow, public ::testing::WithParamInterface<InstanceRequest>
{
};

TEST_P(SecondStart, ReachesTheRunningWindow)
{
    const InstanceRequest request = GetParam();
    const bool reads = request == InstanceRequest::ReadScreen;
    const QString name = file(QStringLiteral("channel"));
    // The channel listens in the temporary folder, not the user's runtime folder, so it cannot
    // meet a running instance.
    InstanceChannel channel(name);
    ASSERT_TRUE(channel.listen());
    QObject::connect(&channel, &InstanceChannel::requested, window.get(),
                     &TAppForm::answerInstanceRequest);
    portalGives(textPicture());
    // Minimized first, so that coming forward can be checked for both requests.
    window->showMinimized();

    // forward blocks until it is answered, so it runs on another thread while this one processes
    // events and lets the channel accept.
    std::future<bool> sent = std::async(
        std::launch::async, [name, request] { return InstanceChannel(name).forward(request); });
    while (sent.wait_for(10ms) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(sent.get());
    if (reads) {
        // settle only waits while capturing() is true. Before the request arrives it is already
        // false, so waiting for the portal call first keeps settle from returning at once.
        EXPECT_TRUE(QTest::qWaitFor([this] { return portal->calls > 0; }, 5000));
    }
    settle();
    EXPECT_FALSE(window->isMinimized());
    // Raise only brings the window forward and never calls the portal.
    EXPECT_EQ(portal->calls, reads ? 1 : 0);
    EXPECT_EQ(editorText().contains(QStringLiteral("Screen words here")), reads)
        << editorText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Requests, SecondStart,
                         ::testing::Values(InstanceRequest::Raise, InstanceRequest::ReadScreen),
                         [](const ::testing::TestParamInfo<InstanceRequest>& info) {
                             return std::string(info.param == InstanceRequest::Raise
                                                    ? "WithoutArguments"
                                                    : "ReadScreen");
                         });

// The same start option as the channel's ReadScreen request, here handed in as a start argument.
TEST_F(CaptureWindow, ReadScreenOnTheCommandLineStartsACapture)
{
    portalGives(textPicture());
    window->openStartFiles({QStringLiteral("--read-screen")});
    settle();
    EXPECT_EQ(portal->calls, 1);
    EXPECT_TRUE(editorText().contains(QStringLiteral("Screen words here")));
}

} // namespace
} // namespace scrivo
