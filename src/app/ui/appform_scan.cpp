// SPDX-License-Identifier: GPL-3.0-or-later
// Scanning: the Scan button's menu of scanners, the device's dialog and the
// scanned page as the working image. The scanners are reached through the
// image core's Scanner, which never blocks this thread.
#include "app/ui/appform.h"
#include "app/ui/pagecontrol.h"
#include "app/ui/themeicons.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "image/ui/imageview.h"
#include "scan/core/scanner.h"
#include "scan/ui/scandialog.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace scrivo
{
namespace
{

// settings.ini section of the remembered scanner values: one line per
// device, key = device name, value = its option values as a URL query.
const QString kScannerSection = QStringLiteral("Scanners");

} // namespace

void TAppForm::createScanner()
{
    m_scanner = new Scanner(this);
    m_scanner->setObjectName(QStringLiteral("Scanner"));
    connect(m_scanner, &Scanner::devicesListed, this,
            [this](bool, const ScannerDevices& devices) { BuildScannerMenu(devices); });
    connect(m_scanner, &Scanner::deviceOpened, this, &TAppForm::scannerOpened);
    connect(m_scanner, &Scanner::deviceFailed, this, &TAppForm::scannerFailed);
    // Network scanners can take seconds to answer: the list arrives later,
    // and the Scan button stays disabled until it holds a device.
    m_scanner->listDevices();
}

void TAppForm::BuildScannerMenu(const ScannerDevices& devices)
{
    m_scanners = devices;
    PopupMenuScanners->clear();
    const QStringList labels = scannerLabels(devices);
    for (int i = 0; i < devices.size(); ++i) {
        QAction* item =
            PopupMenuScanners->addAction(themeIcon(QStringLiteral("scanner")), labels.at(i));
        item->setObjectName(QStringLiteral("Scanner%1").arg(i));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, item] { ScannerClick(item); });
    }
    ButtonScan->setEnabled(!devices.isEmpty());
    ++m_scannerListsBuilt;
}

void TAppForm::ScannerClick(QAction* sender)
{
    const int tag = sender ? sender->data().toInt() : -1;
    if (tag < 0 || tag >= m_scanners.size() || m_scanDialog)
        return;
    m_openingScanner = m_scanners[tag];
    m_scanner->openDevice(m_openingScanner.name, storedScannerValues(m_openingScanner.name));
}

RememberedValues TAppForm::storedScannerValues(const QString& deviceName) const
{
    return decodeRemembered(
        m_context->settings->read(kScannerSection, deviceSettingsKey(deviceName)));
}

void TAppForm::scannerOpened(const QString& deviceName, const ScanOptions& options)
{
    // An answer to an earlier pick (the user chose twice in a row): the
    // scanner keeps the device of the latest pick open, which gets a dialog.
    if (deviceName != m_openingScanner.name || m_scanDialog)
        return;
    auto* dialog = new ScanDialog(*m_scanner, m_openingScanner.productName(), options, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_scanDialog = dialog;
    connect(dialog, &ScanDialog::scanStarted, this,
            [this, deviceName](const RememberedValues& values) {
                rememberScannerValues(deviceName, values);
            });
    connect(dialog, &ScanDialog::pictureScanned, this, &TAppForm::ScannerAcquire);
    connect(dialog, &ScanDialog::scanFailed, this, &TAppForm::showScanFailure);
    connect(dialog, &QDialog::finished, m_scanner, &Scanner::closeDevice);
    dialog->open();
}

void TAppForm::scannerFailed(const QString& deviceName, const QString& reason)
{
    if (deviceName != m_openingScanner.name)
        return;
    showScanFailure(FormatText(TranslateText(QStringLiteral("The scanner could not be opened: %s")),
                               {TranslateText(reason)}));
}

void TAppForm::showScanFailure(const QString& message)
{
    m_scanFailure = message;
    setStatusText(message);
}

void TAppForm::rememberScannerValues(const QString& deviceName, const RememberedValues& values)
{
    try {
        m_context->settings->write(kScannerSection, deviceSettingsKey(deviceName),
                                   encodeRemembered(values));
    } catch (const ScrivoError& error) {
        // The scan goes ahead; only the values are not kept.
        setStatusText(error.message());
    }
}

void TAppForm::ScannerAcquire(const QImage& picture)
{
    // Full size (the downscale option is for files), the region frame stays.
    Image1->setPicture(picture);
    setSourceFile(QString());
    // An earlier failure must not stand beside the page that did arrive.
    if (!m_scanFailure.isEmpty() && statusText() == m_scanFailure)
        setStatusText(QString());
    m_scanFailure.clear();
    ButtonStart->setEnabled(true);
    showImagePage();
}

void TAppForm::RefreshScannerList1Click()
{
    m_scanner->listDevices(true);
}

} // namespace scrivo
