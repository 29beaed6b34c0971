// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/core/scannerworker.h"

#include "scan/core/sanelibrary.h"
#include "scan/core/saneoptions.h"
#include "scan/core/sanepage.h"
#include "scan/core/scannedpagefile.h"

#include <limits>

namespace scrivo
{
namespace
{

QString deviceClosedReason()
{
    return QStringLiteral("The scanner is not open.");
}

} // namespace

bool ScannerWorker::deviceOpen() const
{
    // A device counts as open only while the library knows m_handle as open; closeDevice clears
    // the handle.
    return m_library.isOpen(m_handle);
}

void ScannerWorker::listDevices(bool restart)
{
    if (restart)
        m_library.stop();
    ScannerDevices devices;
    const SANE_Device** list = nullptr;
    const bool available = m_library.start();
    // A null list or a status other than GOOD gives an empty list, while available stays true.
    if (available && sane_get_devices(&list, SANE_FALSE) == SANE_STATUS_GOOD && list) {
        for (int i = 0; list[i]; ++i) {
            const SANE_Device& d = *list[i];
            devices.append({QString::fromUtf8(d.name), QString::fromUtf8(d.vendor),
                            QString::fromUtf8(d.model), QString::fromUtf8(d.type)});
        }
    }
    // A successful start is matched by a release once the list has been copied.
    if (available)
        m_library.release();
    emit devicesListed(available, devices);
}

void ScannerWorker::openDevice(const QString& deviceName, const RememberedValues& remembered)
{
    // The library stays up from one device to the next.
    m_library.close(m_handle);
    m_handle = nullptr;
    const SANE_Status status = m_library.open(deviceName.toUtf8(), &m_handle);
    if (status != SANE_STATUS_GOOD) {
        m_library.release();
        emit deviceFailed(deviceName, sane::statusText(status));
        return;
    }
    // The remembered values come first and the starting resolution second. The options are read
    // only after both, so deviceOpened reports the state that results.
    sane::applyRemembered(m_handle, remembered);
    applyStartingResolution(remembered);
    emit deviceOpened(deviceName, sane::readOptions(m_handle));
}

void ScannerWorker::applyStartingResolution(const RememberedValues& remembered)
{
    const QString name = QStringLiteral("resolution");
    // A remembered resolution wins; the starting resolution is used only when none is remembered.
    for (const auto& value : remembered)
        if (value.first == name)
            return;
    // The options are read again here because the remembered values just applied may have changed
    // the resolution's constraint.
    const ScanOptions options = sane::readOptions(m_handle);
    const ScanOption* resolution = findOption(options, name);
    const QVariant start = resolution ? startingResolution(*resolution) : QVariant();
    if (start.isValid())
        sane::setOption(m_handle, *resolution, start);
}

void ScannerWorker::setOption(const ScanOption& option, const QVariant& value)
{
    if (!deviceOpen()) {
        emit optionsChanged(ScanOptions(), deviceClosedReason());
        return;
    }
    const SANE_Status status = sane::setOption(m_handle, option, value);
    // The options are read again even when setting fails, so the reported list matches what the
    // device holds now.
    emit optionsChanged(sane::readOptions(m_handle),
                        status == SANE_STATUS_GOOD ? QString() : sane::statusText(status));
}

void ScannerWorker::closeDevice()
{
    m_library.close(m_handle);
    m_handle = nullptr;
    m_library.release();
}

void ScannerWorker::scan(quint64 serial)
{
    if (!deviceOpen()) {
        emit scanFinished({ScanResult::Outcome::Failed, QImage(), deviceClosedReason()});
        return;
    }
    const auto progress = [this](int percent) { emit scanProgress(percent); };
    // Serial comparison: after cancelUpTo(2), scans 1 and 2 see themselves as cancelled, and scan
    // 3 does not.
    const auto cancelled = [this, serial] { return serial <= m_cancelledUpTo; };
    emit scanFinished(sane::readFirstPage(m_handle, cancelled, progress));
}

// Each page goes to its file before the next is read, so memory holds one
// page however many the feeder has.
void ScannerWorker::scanAllPages(quint64 serial, const QString& folder)
{
    if (!deviceOpen()) {
        emit scanFinished({ScanResult::Outcome::Failed, QImage(), deviceClosedReason()});
        return;
    }
    const ScanOptions options = sane::readOptions(m_handle);
    const ScanOption* source = findOption(options, QStringLiteral("source"));
    // Only a feeder source reads pages until the feeder is empty. Any other source, or a device
    // without a source option, gives one page.
    const bool feeder = source && isFeederSource(source->value.toString());
    const int maxPages = feeder ? std::numeric_limits<int>::max() : 1;
    int number = 0;
    const auto keep = [this, &folder, &number](const QImage& page, QString* reason) {
        // number is raised before the save, so the first page is page-0001.png, and a failed save
        // has still used its number.
        const QString path = scannedPagePath(folder, ++number);
        if (!saveScannedPage(page, path, reason))
            return false;
        emit pageScanned(path);
        return true;
    };
    const auto progress = [this](int percent) { emit scanProgress(percent); };
    const auto cancelled = [this, serial] { return serial <= m_cancelledUpTo; };
    emit scanFinished(sane::readPages(m_handle, maxPages, cancelled, progress, keep));
}

} // namespace scrivo
