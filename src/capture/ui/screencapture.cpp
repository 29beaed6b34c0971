// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ui/screencapture.h"

#include "capture/core/captureregion.h"
#include "capture/core/portalscreenshot.h"
#include "capture/ui/regionoverlay.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "image/core/imageloading.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace scrivo
{
namespace
{

// The compositor fades the hidden window out before the grab sees the
// screen without it.
constexpr int kHiddenWindowSettlesMs = 300;

// Qt's "xcb" platform is the X11 one.
bool x11Session()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

QImage grabWholeScreen(QScreen* screen)
{
    // Window id 0 grabs the whole screen.
    return screen->grabWindow(0).toImage();
}

QAction* captureItem(QWidget* window, const QString& name)
{
    // Both items have the same text and differ only in object name and shortcut.
    auto* item = new QAction(TranslateText(QStringLiteral("Read Text from Screen...")), window);
    item->setObjectName(name);
    return item;
}

} // namespace

ScreenCapture::ScreenCapture(QWidget* window, Hooks hooks)
    : QObject(window), m_window(window), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("ScreenCapture"));
    // Only the File menu's item carries the shortcut.
    m_fileItem = captureItem(window, QStringLiteral("ReadTextfromScreen1"));
    m_fileItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    m_buttonItem = captureItem(window, QStringLiteral("ReadTextfromScreen2"));
    for (QAction* item : {m_fileItem, m_buttonItem})
        connect(item, &QAction::triggered, this, &ScreenCapture::start);
    // Elsewhere m_grab stays empty unless setOwnRoad supplies one, and no fallback to the portal
    // exists.
    if (x11Session())
        m_grab = grabWholeScreen;
}

ScreenCapture::~ScreenCapture()
{
    // The overlay is created without a parent, so it is deleted here if it is still open; once
    // closed it deletes itself and the QPointer is null.
    if (m_overlay)
        delete m_overlay.data();
}

void ScreenCapture::setPortalBus(const QDBusConnection& bus)
{
    // The next call to portal() builds a new PortalScreenshot on the given bus.
    delete m_portal;
    m_portal = nullptr;
    m_bus = bus;
}

void ScreenCapture::setPortalTimeout(int ms)
{
    // The timeout is kept for a portal that is not built yet and is passed on to one that is.
    m_portalTimeoutMs = ms;
    if (m_portal)
        m_portal->setCallTimeout(ms);
}

PortalScreenshot& ScreenCapture::portal()
{
    // The session bus is reached only when the user first captures.
    if (!m_portal) {
        // With no bus set, the session bus is used.
        m_portal = new PortalScreenshot(m_bus ? *m_bus : QDBusConnection::sessionBus(), this);
        m_portal->setCallTimeout(m_portalTimeoutMs);
        connect(m_portal, &PortalScreenshot::answered, this, &ScreenCapture::portalAnswered);
    }
    return *m_portal;
}

void ScreenCapture::start()
{
    // m_capturing stays true from here until end(), so a second start during a capture only beeps.
    if (m_capturing || m_hooks.busy()) {
        QApplication::beep();
        return;
    }
    m_capturing = true;
    // The answer comes later through portalAnswered.
    portal().request(portalParentWindow());
}

void ScreenCapture::portalAnswered(const ScreenshotAnswer& answer)
{
    switch (answer.kind) {
    case ScreenshotAnswer::Kind::Picture:
        takePictureFile(answer.path);
        return;
    case ScreenshotAnswer::Kind::Cancelled:
        end();
        return;
    case ScreenshotAnswer::Kind::Failed:
        refuse(answer.detail.isEmpty()
                   ? TranslateText(
                         QStringLiteral("The desktop's screenshot tool ended without a picture."))
                   : FormatText(
                         TranslateText(QStringLiteral("The desktop's screenshot tool failed: %s")),
                         {answer.detail}));
        return;
    case ScreenshotAnswer::Kind::NotLocalFile:
        refuse(FormatText(TranslateText(QStringLiteral(
                              "The desktop's screenshot tool named no picture file on this "
                              "computer: %s")),
                          {answer.detail}));
        return;
    // No portal: an X11 session hides the window and grabs the screen itself; anywhere else the
    // capture is refused.
    case ScreenshotAnswer::Kind::Unavailable:
        if (m_grab)
            grabOnX11();
        else
            refuse(TranslateText(QStringLiteral(
                "The screen cannot be read here: the desktop offers no screenshot portal, "
                "and this is not an X11 session. Install xdg-desktop-portal with the portal "
                "of your desktop (such as xdg-desktop-portal-gnome, xdg-desktop-portal-kde or "
                "xdg-desktop-portal-wlr), then log in again.")));
        return;
    }
}

// The portal's file is read as any opened picture is; it is the desktop's
// screenshot and stays where the desktop put it.
void ScreenCapture::takePictureFile(const QString& path)
{
    QImage picture;
    try {
        // loadImageFullSize reports an unreadable file by throwing ScrivoError, which becomes the
        // warning.
        picture = loadImageFullSize(path);
    } catch (const ScrivoError& error) {
        refuse(FormatText(TranslateText(QStringLiteral("The screenshot cannot be read: %s")),
                          {error.message()}));
        return;
    }
    // The whole portal picture must pass the same size check as a dragged region.
    if (!regionLargeEnough(picture.rect())) {
        refuse(TranslateText(
            QStringLiteral("The region is too small to read. Drag a frame around the text.")));
        return;
    }
    QScreen* screen = m_window->screen();
    // With no screen for the window, 96 dpi at ratio 1 is assumed.
    const int dotsPerMeter =
        screen ? screenDotsPerMeter(screen->logicalDotsPerInch(), screen->devicePixelRatio())
               : screenDotsPerMeter(96, 1);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    // end() runs before the hook, so capturing() is already false when pictureTaken runs.
    end();
    m_hooks.pictureTaken(picture);
}

void ScreenCapture::grabOnX11()
{
    m_window->hide();
    // The grab waits 300 ms after the window hides, so the window is not in the picture.
    QTimer::singleShot(kHiddenWindowSettlesMs, this, &ScreenCapture::grabAndAsk);
}

void ScreenCapture::grabAndAsk()
{
    QScreen* screen = captureScreen();
    // No screen or a failed grab both give a null image: the window comes back and the user is
    // told.
    m_screen = screen ? m_grab(screen) : QImage();
    if (m_screen.isNull()) {
        bringWindowBack();
        refuse(TranslateText(QStringLiteral("The screen could not be read.")));
        return;
    }
    // The resolution is kept so that capturedRegion can give the cut-out the screen's dots per
    // meter.
    m_screenDotsPerMeter =
        screenDotsPerMeter(screen->logicalDotsPerInch(), m_screen.devicePixelRatio());
    m_overlay = new RegionOverlay(m_screen);
    // The geometry is set before showFullScreen, so the overlay covers the screen that was
    // grabbed.
    m_overlay->setGeometry(screen->geometry());
    connect(m_overlay, &RegionOverlay::regionChosen, this, &ScreenCapture::regionChosen);
    // A cancel brings the window back and ends the capture without a message.
    connect(m_overlay, &RegionOverlay::cancelled, this, [this] {
        bringWindowBack();
        end();
    });
    m_overlay->showFullScreen();
    m_overlay->activateWindow();
    // The keyboard grab lets Escape reach the overlay; the overlay's end() releases it.
    m_overlay->grabKeyboard();
}

void ScreenCapture::regionChosen(const QRect& pixels)
{
    // The window comes back before any warning, so the message box has its parent shown.
    bringWindowBack();
    if (!regionLargeEnough(pixels)) {
        refuse(TranslateText(
            QStringLiteral("The region is too small to read. Drag a frame around the text.")));
        return;
    }
    // The cut-out is taken from the stored grab, with the resolution found at grab time.
    const QImage picture = capturedRegion(m_screen, pixels, m_screenDotsPerMeter);
    end();
    m_hooks.pictureTaken(picture);
}

void ScreenCapture::bringWindowBack()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ScreenCapture::end()
{
    m_capturing = false;
    // The grabbed screen is released once the capture ends.
    m_screen = QImage();
}

void ScreenCapture::refuse(const QString& message)
{
    // The capture ends before the warning, so while the message box is open a new start is not
    // refused as a capture under way.
    end();
    QMessageBox::warning(m_window, TranslateText(QStringLiteral("WARNING")), message);
}

// The portal places its dialog over the window it names; Wayland's window
// handles need an export this window does not make.
QString ScreenCapture::portalParentWindow() const
{
    // Outside X11, or while the window is hidden, no parent is named and the portal places its
    // dialog itself.
    if (!x11Session() || !m_window->isVisible())
        return QString();
    // The window id is written in hex: id 0x3a00007 gives "x11:3a00007".
    return QStringLiteral("x11:") + QString::number(m_window->winId(), 16);
}

QScreen* ScreenCapture::captureScreen() const
{
    // The screen under the cursor is grabbed; if the cursor is on none, the window's own screen is
    // used.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return m_window->screen();
}

} // namespace scrivo
