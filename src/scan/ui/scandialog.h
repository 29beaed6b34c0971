// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/core/scanoption.h"
#include "scan/core/scanresult.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace scrivo
{

class Scanner;

// A scanner's own dialog, built from the options of the open device: the
// common options first (resolution, mode, source, scan area), every other
// settable option below in its group. Each change goes to the device at once
// and the dialog shows what the device made of it. Scan reads the first
// page with a progress bar; Cancel stops a running scan, or else closes the
// dialog. The scanner must have the device open when the dialog is made.
class ScanDialog : public QDialog
{
    Q_OBJECT
public:
    ScanDialog(Scanner& scanner, const QString& title, const ScanOptions& options,
               QWidget* parent = nullptr);

    // Scan then reads every page of a document feeder (one page from any
    // other source) into a new folder that newFolder names each time.
    void readAllPages(std::function<QString()> newFolder) { m_newFolder = std::move(newFolder); }

    const ScanOptions& options() const { return m_options; }
    bool scanning() const { return m_scanning; }

signals:
    // The user pressed Scan with these values set.
    void scanStarted(const scrivo::RememberedValues& values);
    // The first page arrived; the dialog closes after this.
    void pictureScanned(const QImage& picture);
    // Reading all pages: one page is in its file. The dialog closes when
    // the feeder is empty.
    void pageScanned(const QString& path);
    // The device reported an error (translated text for the user).
    void scanFailed(const QString& message);

protected:
    void reject() override;

private:
    void buildForm();
    void addEditor(QFormLayout* form, const ScanOption& option);
    void optionsChanged(const ScanOptions& options, const QString& reason);
    void commit(const ScanOption& option, const QVariant& value);
    void scanClicked();
    void cancelClicked();
    void scanProgress(int percent);
    void scanFinished(const ScanResult& result);
    void pageArrived(const QString& path);
    QString failureMessage(const ScanResult& result) const;
    void setScanning(bool scanning);

    Scanner& m_scanner;
    ScanOptions m_options;
    QHash<QString, QWidget*> m_editors;
    bool m_scanning = false;
    std::function<QString()> m_newFolder;
    int m_pagesScanned = 0;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_scanButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace scrivo
