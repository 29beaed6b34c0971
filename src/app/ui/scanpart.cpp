// SPDX-License-Identifier: GPL-3.0-or-later
// Scanning from the main window: the Scan button's menu of scanners, the
// device's dialog and the scanned page handed to the window.
#include "app/ui/scanpart.h"

#include "app/core/startup.h"
#include "app/ui/commandbutton.h"
#include "common/ui/themeicons.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "common/ui/buttonmenu.h"
#include "scan/core/scanner.h"
#include "scan/ui/scandialog.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace scrivo
{
namespace
{

// settings.ini section of the remembered scanner values: one line per
// device, key = device name, value = its option values as a URL query.
const QString kScannerSection = QStringLiteral("Scanners");

} // namespace

ScanPart::ScanPart(AppContext& context, QWidget* row, QWidget* window, Hooks hooks)
    : QObject(window), m_context(context), m_window(window), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("ScanPart"));
    createButton(row, window);
    m_refreshItem = new QAction(TranslateText(QStringLiteral("Refresh Scanner List")), this);
    m_refreshItem->setObjectName(QStringLiteral("RefreshScannerList1"));
    connect(m_refreshItem, &QAction::triggered, this, [this] { m_scanner->listDevices(true); });

    m_scanner = new Scanner(this);
    m_scanner->setObjectName(QStringLiteral("Scanner"));
    connect(m_scanner, &Scanner::devicesListed, this,
            [this](bool, const ScannerDevices& devices) { buildMenu(devices); });
    connect(m_scanner, &Scanner::deviceOpened, this, &ScanPart::deviceOpened);
    connect(m_scanner, &Scanner::deviceFailed, this, &ScanPart::deviceFailed);
    // Network scanners can take seconds to answer: the list arrives later,
    // and the Scan button stays disabled until it holds a device.
    m_scanner->listDevices();
}

void ScanPart::createButton(QWidget* row, QWidget* window)
{
    ButtonScan = commandButton(row, QStringLiteral("ButtonScan"),
                               TranslateText(QStringLiteral("Scan")), QStringLiteral("scanner"));
    ButtonScan->setEnabled(false);
    PopupMenuScanners = new QMenu(window);
    PopupMenuScanners->setObjectName(QStringLiteral("PopupMenuScanners"));
    connect(ButtonScan, &QToolButton::clicked, this,
            [this] { ShowButtonMenu(ButtonScan, PopupMenuScanners); });
}

void ScanPart::buildMenu(const ScannerDevices& devices)
{
    m_scanners = devices;
    PopupMenuScanners->clear();
    const QStringList labels = scannerLabels(devices);
    for (int i = 0; i < devices.size(); ++i) {
        QAction* item =
            PopupMenuScanners->addAction(themeIcon(QStringLiteral("scanner")), labels.at(i));
        item->setObjectName(QStringLiteral("Scanner%1").arg(i));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { pickScanner(i); });
    }
    ButtonScan->setEnabled(!devices.isEmpty());
    ++m_listsBuilt;
}

void ScanPart::pickScanner(int index)
{
    if (index < 0 || index >= m_scanners.size() || m_scanDialog)
        return;
    m_openingScanner = m_scanners[index];
    m_scanner->openDevice(m_openingScanner.name, storedValues(m_openingScanner.name));
}

RememberedValues ScanPart::storedValues(const QString& deviceName) const
{
    return decodeRemembered(
        m_context.settings->read(kScannerSection, deviceSettingsKey(deviceName)));
}

void ScanPart::rememberValues(const QString& deviceName, const RememberedValues& values)
{
    try {
        m_context.settings->write(kScannerSection, deviceSettingsKey(deviceName),
                                  encodeRemembered(values));
    } catch (const ScrivoError& error) {
        // The scan goes ahead; only the values are not kept.
        m_hooks.showStatus(error.message());
    }
}

void ScanPart::deviceOpened(const QString& deviceName, const ScanOptions& options)
{
    // An answer to an earlier pick (the user chose twice in a row): the
    // scanner keeps the device of the latest pick open, which gets a dialog.
    if (deviceName != m_openingScanner.name || m_scanDialog)
        return;
    auto* dialog = new ScanDialog(*m_scanner, m_openingScanner.productName(), options, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_scanDialog = dialog;
    connect(
        dialog, &ScanDialog::scanStarted, this,
        [this, deviceName](const RememberedValues& values) { rememberValues(deviceName, values); });
    connect(dialog, &ScanDialog::pictureScanned, this, &ScanPart::acceptPicture);
    connect(dialog, &ScanDialog::scanFailed, this, &ScanPart::showFailure);
    connect(dialog, &QDialog::finished, m_scanner, &Scanner::closeDevice);
    dialog->open();
}

void ScanPart::deviceFailed(const QString& deviceName, const QString& reason)
{
    if (deviceName != m_openingScanner.name)
        return;
    showFailure(FormatText(TranslateText(QStringLiteral("The scanner could not be opened: %s")),
                           {TranslateText(reason)}));
}

void ScanPart::showFailure(const QString& message)
{
    m_failure = message;
    m_hooks.showStatus(message);
}

void ScanPart::acceptPicture(const QImage& picture)
{
    // An earlier failure must not stand beside the page that did arrive.
    if (!m_failure.isEmpty() && m_hooks.statusText() == m_failure)
        m_hooks.showStatus(QString());
    m_failure.clear();
    m_hooks.pictureScanned(picture);
}

} // namespace scrivo
