// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/core/scanoption.h"
#include "scan/core/scanresult.h"

#include <QObject>
#include <memory>

namespace scrivo
{

class SaneLibrary;
class ScannerWorker;

// The scanners of the machine, reached through SANE. Every request returns
// at once; the work runs on the SANE thread (SaneLibrary) in the order the
// requests were made, and the answers arrive as signals on the thread that
// owns this object. One device at a time is open.
class Scanner : public QObject
{
    Q_OBJECT
public:
    explicit Scanner(QObject* parent = nullptr);
    ~Scanner() override;

    // Lists the devices (devicesListed). With restart, SANE is shut down
    // and started again first, so that changed devices and configuration
    // are seen.
    void listDevices(bool restart = false);
    // Opens a device, applies the remembered values and reports its options
    // (deviceOpened or deviceFailed). Closes the device opened before.
    void openDevice(const QString& deviceName, const RememberedValues& remembered);
    // Sets one option of the open device; optionsChanged follows.
    void setOption(const ScanOption& option, const QVariant& value);
    void closeDevice();
    // Scans the first page of the open device: scanProgress, then
    // scanFinished.
    void startScan();
    // Scans every page the open device's document feeder holds (one page
    // from any other source), each written to folder as page-0001.png, ...
    // and told by pageScanned as it is written; then scanFinished, whose
    // pages counts the pages written however the scan ended.
    void startScanOfAllPages(const QString& folder);
    // Ends a running scan as soon as the device allows (scanFinished with
    // Cancelled). Harmless when nothing is scanning.
    void cancelScan();

signals:
    void devicesListed(bool available, const scrivo::ScannerDevices& devices);
    void deviceOpened(const QString& deviceName, const scrivo::ScanOptions& options);
    void deviceFailed(const QString& deviceName, const QString& reason);
    // reason is empty when the device took the value.
    void optionsChanged(const scrivo::ScanOptions& options, const QString& reason);
    void scanProgress(int percent);
    // A page of a scan of all pages is in its file.
    void pageScanned(const QString& path);
    void scanFinished(const scrivo::ScanResult& result);

private:
    std::shared_ptr<SaneLibrary> m_library;
    ScannerWorker* m_worker; // lives on the SANE thread, deleted there
    quint64 m_scanSerial = 0;
};

} // namespace scrivo
