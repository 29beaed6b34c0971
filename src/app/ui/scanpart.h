// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/core/scanoption.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QImage;
class QMenu;
class QToolButton;
class QWidget;

namespace scrivo
{

struct AppContext;
class ScanDialog;
class Scanner;

// The scan controller: the Scan button `ButtonScan` with its menu of
// scanners `PopupMenuScanners`, "Refresh Scanner List", the `Scanner` that
// reaches the devices without blocking this thread, the device's dialog and
// the option values remembered per device in the settings. A child of the
// main window; the scanned page goes to the window, whose work it becomes.
class ScanPart : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> showStatus;
        std::function<QString()> statusText;
        // A page arrived, at full size (the downscale option is for files).
        std::function<void(const QImage&)> pictureScanned;
    };

    // The button goes into row; the menu and the dialog belong to window.
    ScanPart(AppContext& context, QWidget* row, QWidget* window, Hooks hooks);

    QToolButton* button() const { return ButtonScan; }
    // "Refresh Scanner List" for the Settings menu.
    QAction* refreshItem() const { return m_refreshItem; }
    // How many scanner lists have arrived (the first comes after start-up,
    // off the user-interface thread).
    int listsBuilt() const { return m_listsBuilt; }

    // The option values last scanned with on that device (also the batch
    // window's).
    RememberedValues storedValues(const QString& deviceName) const;
    void rememberValues(const QString& deviceName, const RememberedValues& values);

private:
    void createButton(QWidget* row, QWidget* window);
    void buildMenu(const ScannerDevices& devices);
    void pickScanner(int index);
    void deviceOpened(const QString& deviceName, const ScanOptions& options);
    void deviceFailed(const QString& deviceName, const QString& reason);
    void showFailure(const QString& message);
    void acceptPicture(const QImage& picture);

    AppContext& m_context;
    QWidget* m_window;
    Hooks m_hooks;
    QToolButton* ButtonScan = nullptr;
    QMenu* PopupMenuScanners = nullptr;
    QAction* m_refreshItem = nullptr;
    Scanner* m_scanner = nullptr;
    ScannerDevices m_scanners;
    ScannerDevice m_openingScanner;
    QPointer<ScanDialog> m_scanDialog;
    int m_listsBuilt = 0;
    QString m_failure; // the status text of the last failed open or scan
};

} // namespace scrivo
