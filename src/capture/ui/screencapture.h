// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/core/screenshotanswer.h"

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QAction;
class QScreen;
class QWidget;

namespace scrivo
{

class PortalScreenshot;
class RegionOverlay;

// "Read Text from Screen...": a region of the screen becomes the picture.
// The desktop portal's screenshot tool is asked first (Wayland and X11
// alike); where no portal answers on an X11 session the window hides, the
// screen is grabbed and a full-screen overlay lets the user drag the region.
// Cancelling at any point leaves the window's work as it was. A child of the
// main window.
class ScreenCapture : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        // A run or batch is under way: no new picture now.
        std::function<bool()> busy;
        // The region, at the screen's resolution, becomes the work.
        std::function<void(const QImage&)> pictureTaken;
    };

    ScreenCapture(QWidget* window, Hooks hooks);
    ~ScreenCapture() override;

    // The item for the File menu (with its key) and the one for Open's
    // button menu.
    QAction* fileItem() const { return m_fileItem; }
    QAction* buttonItem() const { return m_buttonItem; }

    // The portal is asked on this bus instead of the session's.
    void setPortalBus(const QDBusConnection& bus);
    // How long the portal may take to accept a request before the window's
    // own road is taken.
    void setPortalTimeout(int ms);

    // Where no portal answers, the window's own road takes the screen from
    // grab (X11 sessions grab it through Qt; elsewhere there is no road).
    using ScreenGrab = std::function<QImage(QScreen*)>;
    void setOwnRoad(ScreenGrab grab) { m_grab = std::move(grab); }

    // Starts a capture (the items and "--read-screen"); a capture under way
    // or a run refuses it with a beep.
    void start();
    bool capturing() const { return m_capturing; }

private:
    PortalScreenshot& portal();
    void portalAnswered(const ScreenshotAnswer& answer);
    void takePictureFile(const QString& path);
    void grabOnX11();
    void grabAndAsk();
    void regionChosen(const QRect& pixels);
    void bringWindowBack();
    void end();
    void refuse(const QString& message);
    QString portalParentWindow() const;
    QScreen* captureScreen() const;

    QWidget* m_window;
    Hooks m_hooks;
    QAction* m_fileItem = nullptr;
    QAction* m_buttonItem = nullptr;
    std::optional<QDBusConnection> m_bus;
    int m_portalTimeoutMs = 5000;
    PortalScreenshot* m_portal = nullptr;
    bool m_capturing = false;
    // The window's own road (none where the platform cannot grab), the
    // screen it took and that screen's resolution.
    ScreenGrab m_grab;
    QImage m_screen;
    int m_screenDotsPerMeter = 0;
    QPointer<RegionOverlay> m_overlay;
};

} // namespace scrivo
