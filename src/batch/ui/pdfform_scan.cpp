// SPDX-License-Identifier: GPL-3.0-or-later
// Scanning into the batch: one press of Scan in the scanner's dialog reads
// every page of the document feeder, each page a row of the list.
#include "batch/ui/pdfform.h"
#include "common/core/translation.h"
#include "common/ui/themeicons.h"
#include "scan/core/scanner.h"
#include "scan/ui/scandialog.h"

#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

namespace scrivo
{

QPushButton* TFormPDF::createScanButton()
{
    ButtonScan = new QPushButton(TranslateText(QStringLiteral("Scan")), Panel1);
    ButtonScan->setObjectName(QStringLiteral("ButtonScan"));
    ButtonScan->setIcon(themeIcon(QStringLiteral("scanner")));
    // Disabled until buildScannerMenu gets a list with at least one scanner while no run is under
    // way.
    ButtonScan->setEnabled(false);
    PopupMenuScanners = new QMenu(ButtonScan);
    PopupMenuScanners->setObjectName(QStringLiteral("PopupMenuScanners"));
    ButtonScan->setMenu(PopupMenuScanners);

    m_scanner = new Scanner(this);
    connect(m_scanner, &Scanner::devicesListed, this,
            [this](bool, const ScannerDevices& devices) { buildScannerMenu(devices); });
    connect(m_scanner, &Scanner::deviceOpened, this, &TFormPDF::scannerOpened);
    connect(m_scanner, &Scanner::deviceFailed, this,
            [this](const QString& device, const QString& reason) {
                // Failures of any device other than the one being opened are ignored.
                if (device == m_openingScanner.name)
                    setStatusText(FormatText(
                        TranslateText(QStringLiteral("The scanner could not be opened: %s")),
                        {TranslateText(reason)}));
            });
    m_scanner->listDevices();
    return ButtonScan;
}

void TFormPDF::buildScannerMenu(const ScannerDevices& devices)
{
    // The list and the menu are replaced together, so action i always stands for m_scanners[i];
    // each list received counts for scannerListsBuilt, even an empty one.
    m_scanners = devices;
    PopupMenuScanners->clear();
    const QStringList labels = scannerLabels(devices);
    for (int i = 0; i < devices.size(); ++i) {
        QAction* item = PopupMenuScanners->addAction(labels.at(i));
        item->setObjectName(QStringLiteral("Scanner%1").arg(i));
        // The index, not the device, is captured, so scannerClick checks it against the list
        // current at the click.
        connect(item, &QAction::triggered, this, [this, i] { scannerClick(i); });
    }
    ButtonScan->setEnabled(!devices.isEmpty() && !runUnderWay());
    ++m_scannerListsBuilt;
}

void TFormPDF::scannerClick(int index)
{
    // A stale index or a click while a scan dialog is open does nothing: one dialog at a time.
    if (index < 0 || index >= m_scanners.size() || m_scanDialog)
        return;
    m_openingScanner = m_scanners.at(index);
    const BatchSettings settings = m_host.batchSettings();
    // Remembered values are used only when the settings provide the lookup; otherwise the device
    // opens with empty values.
    m_scanner->openDevice(m_openingScanner.name, settings.scannerValues
                                                     ? settings.scannerValues(m_openingScanner.name)
                                                     : RememberedValues());
}

void TFormPDF::scannerOpened(const QString& deviceName, const ScanOptions& options)
{
    // An opened answer for another device, or one arriving while a dialog is open, is dropped.
    if (deviceName != m_openingScanner.name || m_scanDialog)
        return;
    auto* dialog = new ScanDialog(*m_scanner, m_openingScanner.productName(), options, this);
    // Deleting on close clears the QPointer m_scanDialog, which lets the next scannerClick open a
    // dialog again.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->readAllPages([this] { return newScanFolder(); });
    m_scanDialog = dialog;
    connect(dialog, &ScanDialog::scanStarted, this,
            [this, deviceName](const RememberedValues& values) {
                const BatchSettings settings = m_host.batchSettings();
                if (settings.storeScannerValues)
                    settings.storeScannerValues(deviceName, values);
            });
    // Each scanned page becomes a row through addFile, as a chosen file would.
    connect(dialog, &ScanDialog::pageScanned, this, &TFormPDF::addFile);
    connect(dialog, &ScanDialog::scanFailed, this, &TFormPDF::setStatusText);
    // The device is closed however the dialog ends.
    connect(dialog, &QDialog::finished, m_scanner, &Scanner::closeDevice);
    dialog->open();
}

// Scanned pages are the user's originals: they stay in the data folder
// (not in the batch folder, which each run empties) so that the searchable
// PDF can keep them after the run.
QString TFormPDF::newScanFolder() const
{
    // The stamp runs down to milliseconds, so two scans started in the same second get different
    // folders.
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // dataFolder is joined by plain concatenation, so it must end with a separator.
    return QDir(m_host.batchSettings().dataFolder + QStringLiteral("scans")).filePath(stamp);
}

} // namespace scrivo
