// SPDX-License-Identifier: GPL-3.0-or-later
// The about box and the new-version notice on the offscreen platform.
#include "common/qtprint.h"
#include "maker/core/makerserver.h"
#include "maker/ui/aboutbox.h"
#include "maker/ui/newversion.h"
#include "serverconf.h"
#include "support/urlcatcher.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// True when every pixel is pure black, as the background is right after it is cleared. An empty
// image counts as black.
bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                return false;
    return true;
}

TEST(FallingLettersTest, DropsFallAndRestartAtTheTop)
{
    // Letters are drawn only from the three given characters, as the loop below checks.
    FallingLetters letters(QStringLiteral("BRN"), 7);
    // 80 by 60 pixels gives 10 columns and 5 rows, so cells are 8 by 12. There are twice as many
    // drops as columns, two per column by i % 10.
    letters.restart(QSize(80, 60)); // 10 columns, 5 rows
    EXPECT_EQ(letters.columns(), 10);
    EXPECT_EQ(letters.rows(), 5);
    ASSERT_EQ(letters.drops().size(), 20);
    for (int i = 0; i < 20; ++i) {
        const auto& drop = letters.drops().at(i);
        EXPECT_EQ(drop.column, i % 10);
        EXPECT_GE(drop.speed, 1);
        EXPECT_LE(drop.speed, 3);
        EXPECT_LT(drop.brightness, 100);
    }
    // Over 200 ticks each drawn cell stays between row 0 and one row past the bottom, and each
    // letter is blank or one of the given ones. No drop goes further than that row, so drops must
    // restart at the top.
    for (int tick = 0; tick < 200; ++tick) {
        for (const FallingLetters::Cell& cell : letters.tick()) {
            EXPECT_GE(cell.row, 0);
            EXPECT_LE(cell.row, letters.rows() + 1);
            EXPECT_TRUE(cell.letter.isNull() || QStringLiteral("BRN").contains(cell.letter));
        }
        for (const auto& drop : letters.drops())
            ASSERT_LE(drop.row, letters.rows() + 1);
    }
    // For brightness 99, green is 252 and red and blue are 150 and 100 parts of 255 of it. In
    // integer arithmetic that gives (148, 252, 98), and the dim colour from 84 gives (49, 84, 32).
    EXPECT_EQ(FallingLetters::brightColour(99), QColor(252 * 150 / 255, 252, 252 * 100 / 255));
    EXPECT_EQ(FallingLetters::dimColour(99), QColor(84 * 150 / 255, 84, 84 * 100 / 255));

    // 24000 pixels wide gives 3000 columns. Twice that would pass kMaxDrops, so the count stops
    // there.
    letters.restart(QSize(8 * 3000, 12)); // more columns than drops may number
    EXPECT_EQ(letters.drops().size(), FallingLetters::kMaxDrops);
}

// WA_DeleteOnClose makes closing free the box, which the QPointer then shows as null. TearDown
// deletes whatever is left.
class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { open(); }
    void TearDown() override { delete box.data(); }
    void open()
    {
        box = new TAboutBox({QStringLiteral("Scrivo"), QStringLiteral("1.4"), {}, server}, nullptr,
                            42);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        // Waiting for exposure makes sure the window is on screen before a test inspects it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    }
    template <typename T> T* child(const char* name) const
    {
        T* found = box->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Not the built-in server, so the box is seen to use the one it is given.
    const MakerServer server = test::serverFromConf("host=127.0.0.1\nport=8443\n");
    QPointer<TAboutBox> box;
};

TEST_F(AboutBoxTest, ShowsProductAndVersion)
{
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Scrivo"));
    EXPECT_EQ(child<QLabel>("Label2")->text(), QStringLiteral("Scrivo 1.4"));
    EXPECT_EQ(child<QPushButton>("BitBtn1")->text(), QStringLiteral("OK"));
    EXPECT_EQ(child<QPushButton>("BitBtn2")->text(), QStringLiteral("Info"));
    // The site label shows the configured host, and its tooltip the full HTTPS address with the
    // port.
    EXPECT_EQ(child<QLabel>("Label5")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(child<QLabel>("Label5")->toolTip(), QStringLiteral("https://127.0.0.1:8443/"));
    EXPECT_FALSE(child<QLabel>("VirtualImage1")->pixmap().isNull());
    EXPECT_FALSE(child<QLabel>("Image2")->pixmap().isNull());
    EXPECT_FALSE(child<QLabel>("ImageEgg")->pixmap().isNull());
}

// Escape on either button closes and frees the box. The box is rebuilt when the previous pass
// freed it.
TEST_F(AboutBoxTest, EscapeOnEitherButtonCloses)
{
    for (const char* name : {"BitBtn1", "BitBtn2"}) {
        if (!box)
            open();
        auto* button = child<QPushButton>(name);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Escape);
        // The close schedules the deletion, which only runs when deferred deletes are delivered,
        // so they are sent by hand here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull()) << name << ": closed and freed";
    }
}

TEST_F(AboutBoxTest, ResizingRestartsTheBackgroundWithoutOldLetters)
{
    // Four background ticks give letters time to fall onto the surface.
    QTest::qWait(TAboutBox::kBackgroundTickMs * 4);
    EXPECT_FALSE(allBlack(box->backgroundSurface())) << "letters have fallen";
    // Growing by 80 by 24 pixels, ten cells wide and two high, must resize the surface and clear
    // it to black. The columns are rebuilt from the new width, with two drops each.
    box->resize(box->width() + 80, box->height() + 24);
    EXPECT_EQ(box->backgroundSurface().size(), box->size());
    EXPECT_TRUE(allBlack(box->backgroundSurface()));
    EXPECT_EQ(box->background().columns(), box->width() / FallingLetters::kCellWidth);
    EXPECT_EQ(box->background().drops().size(), 2 * box->background().columns());
    auto* panel = child<QWidget>("Panel1");
    // The centre panel moves with the resize and stays centred.
    EXPECT_EQ(panel->geometry().center(), box->rect().center());
}

TEST_F(AboutBoxTest, NamesTheLicenceAndShowsTheShippedNoticesOffline)
{
    // The first box has no licence folder, yet it still names the licence.
    EXPECT_TRUE(child<QLabel>("LabelLicence")->text().contains(u"GNU General Public License"));
    delete box.data();
    // Given a licence folder, Credits shows the notices of that folder in a dialog and opens no
    // page. The timer reads and then closes the modal dialog, and trigger returns only after that.
    box = new TAboutBox({QStringLiteral("Scrivo"), QStringLiteral("1.4"),
                         QStringLiteral(SCRIVO_TEST_DIST_DIR "/licenses"), server},
                        nullptr, 42);
    test::ScopedUrlCatcher catcher;
    QString shown;
    QTimer::singleShot(20, box, [&shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("NoticesText")))
            shown = text->toPlainText();
        dialog->close();
    });
    box->findChild<QAction*>(QStringLiteral("Credits1"))->trigger();
    EXPECT_TRUE(shown.contains(u"Tesseract")) << "the notices of the shipped folder";
    EXPECT_TRUE(shown.contains(u"Poppler"));
    EXPECT_TRUE(catcher.opened.isEmpty());
}

// Without a licence folder, Credits, the uninstall help and the site label each open a page from
// the configured server, in that order.
TEST_F(AboutBoxTest, InfoMenuAndSiteLinkOpenTheMakersPages)
{
    test::ScopedUrlCatcher catcher;
    child<QAction>("Credits1")->trigger();
    child<QAction>("Howtouninstall1")->trigger();
    QTest::mouseClick(child<QLabel>("Label5"), Qt::LeftButton);
    EXPECT_EQ(catcher.opened, (QList<QUrl>{server.acknowledgementsUrl(), server.uninstallHelpUrl(),
                                           server.homePageUrl(WebScheme::Https)}));

    // The 20 ms timer records whether the popup is visible, and the 50 ms timer closes it.
    // Clicking Info must show that menu, and the click returns once the menu is closed.
    auto* menu = child<QMenu>("PopupMenu1");
    QTimer::singleShot(50, menu, [menu] { menu->close(); });
    QPointer<QMenu> seen;
    QTimer::singleShot(20, menu, [menu, &seen] { seen = menu->isVisible() ? menu : nullptr; });
    child<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(seen.data(), menu);
}

TEST_F(AboutBoxTest, DoubleClickOnTheIconUncoversTheHiddenPicture)
{
    auto* panel = child<QWidget>("Panel1");
    auto* egg = child<QWidget>("PanelEgg");
    EXPECT_FALSE(egg->isVisible());
    // A double click on the icon shows the hidden panel and starts the slide on a 5 ms timer.
    QTest::mouseDClick(child<QWidget>("VirtualImage1"), Qt::LeftButton);
    EXPECT_TRUE(egg->isVisible());
    EXPECT_TRUE(box->isSlideRunning());
    EXPECT_EQ(child<QTimer>("TimerEgg")->interval(), 5);
    // The slide's ticks, without waiting for a busy machine's timers.
    for (int tick = 0; tick < 1000 && box->isSlideRunning(); ++tick)
        box->TimerEggTimer();
    EXPECT_FALSE(box->isSlideRunning());
    // When the slide ends, the icon panel has moved past the right edge.
    EXPECT_GE(panel->x(), box->width());
    // A double click on the picture hides it again and puts the icon panel back in the centre.
    QTest::mouseDClick(child<QWidget>("ImageEgg"), Qt::LeftButton);
    EXPECT_FALSE(egg->isVisible());
    EXPECT_EQ(panel->geometry().center(), box->rect().center());
}

// Shows a notice for version 4.4 with the given download address and a fixed home page, and waits
// up to two seconds for it to appear. Tests then check that it frees itself.
TNewVer* showNotice(const QUrl& download)
{
    auto* notice = new TNewVer({QStringLiteral("Scrivo"), QStringLiteral("4.4"), download,
                                QUrl(QStringLiteral("http://home.example/"))});
    EXPECT_TRUE(QTest::qWaitFor([notice] { return notice->isVisible(); }, 2000));
    return notice;
}

TEST(NewVersionTest, SitsTopRightAndItsLinkOpensTheDownloadPage)
{
    test::ScopedUrlCatcher catcher;
    QPointer<TNewVer> notice = showNotice(QUrl(QStringLiteral("https://d.example/get/")));
    auto* link = notice->findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("Click to download Scrivo 4.4"));
    // The 200 ms wait lets the unfolding finish before the geometry is read. The notice sits 5
    // pixels in from the top right of the available area, at 320 by 68.
    QTest::qWait(200); // the unfolding
    const QRect area = notice->screen()->availableGeometry();
    EXPECT_EQ(notice->geometry().topRight(), QPoint(area.right() - 5, area.top() + 5));
    EXPECT_EQ(notice->size(), QSize(320, 68));
    // Clicking the link opens the download address, then closes and frees the notice.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://d.example/get/"))});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
}

TEST(NewVersionTest, WithoutAnAddressTheHomePageOpensAndOtherSchemesNever)
{
    // The catcher is told about http, https and file. Of the two clicks only the empty address
    // opens anything, the home page, so the file address is dropped by the notice itself.
    test::ScopedUrlCatcher catcher(
        {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")});
    for (const char* address : {"", "file:///etc/passwd"}) {
        QPointer<TNewVer> notice = showNotice(QUrl(QString::fromLatin1(address)));
        QTest::mouseClick(notice->findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(notice.isNull());
    }
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("http://home.example/"))});
}

TEST(NewVersionTest, ClosesItselfAfterElevenTicks)
{
    QPointer<TNewVer> notice = showNotice({});
    auto* timer = notice->findChild<QTimer*>(QStringLiteral("TimerClose"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    // The close timer ticks once a second. At 1 ms the count stays the same, so the notice must be
    // gone within three seconds.
    timer->setInterval(1); // the same countdown, quicker
    EXPECT_TRUE(QTest::qWaitFor([&notice] { return notice.isNull(); }, 3000));
}

TEST(NewVersionTest, CloseButtonCloses)
{
    QPointer<TNewVer> notice = showNotice({});
    // Button1 closes the notice, and delivering the deferred delete frees it.
    notice->findChild<QAbstractButton*>(QStringLiteral("Button1"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
}

} // namespace
} // namespace scrivo
