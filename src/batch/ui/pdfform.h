// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/pdfengine.h"
#include "batch/ui/batchhost.h"
#include "run/core/batchlisting.h"
#include "run/core/recognitionrun.h"
#include "scan/core/scanoption.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTableWidgetItem;

namespace scrivo
{

class ScanDialog;
class Scanner;

// The batch window "Load Multiple Files": a list of pictures and PDFs that
// one run reads page by page through a page pipeline (one engine, or one per
// core), delivering all texts to the editor in list order. Each window has its own list and run;
// only one run may be under way at a time, since all runs share the batch folder.
class TFormPDF : public QWidget
{
    Q_OBJECT
public:
    TFormPDF(BatchHost& host, QWidget* parent = nullptr);
    ~TFormPDF() override;

    // Adds one row for the file with its page count, or the reason a PDF
    // gives none ("damaged", "protected by a password"). For a PDF locked by
    // a password the user is asked for it until it opens the file or the
    // user cancels.
    void addFile(const QString& path);
    // The password that opened a listed row of the PDF at path (empty for none). It
    // lives in memory with the row only, never on disk or in a log.
    QByteArray pdfPassword(const QString& path) const;
    // The pages a PDF row reads ("1-3, 7"; empty: every page). An invalid
    // range is refused with a message and the row keeps its range.
    bool setPageRange(int row, const QString& text);
    QString pageRange(int row) const;
    // How many scanner lists have arrived (the first comes after the window
    // is made).
    int scannerListsBuilt() const { return m_scannerListsBuilt; }

    QString statusText() const;
    // Notes of the current run (a skipped page, a tool's time limit).
    QStringList notes() const { return m_run ? m_run->notes() : QStringList(); }
    // The time a page tool may take for one PDF before it is ended.
    void setToolTimeLimit(int milliseconds) { m_toolTimeLimitMs = milliseconds; }
    bool runUnderWay() const { return m_run && m_run->running(); }

signals:
    // Every status text as it is set (several may be set between two
    // paints while pages start back to back).
    void statusChanged(const QString& text);
    // The main window's view shows a page of the run (or, for pages taken
    // as they were, no picture) in place of its own.
    void pageShown();

public slots:
    void Button1Click();
    void Button2Click();
    void DeleteSelected1Click();
    void DeleteAll1Click();
    void ButtonStartOverClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void createControls();
    QPushButton* createSettingsButton();
    void createList();
    void createDialog();
    void FormShow();
    bool ListView1KeyDown(QKeyEvent* event);
    void setStatusText(const QString& text);
    QStringList listedFiles() const;
    void setButtonsEnabled(bool enabled);
    PageCount countPagesAskingPassword(const QString& path, QByteArray& password);
    std::optional<QByteArray> askPassword(const QString& path, bool retry);
    QTableWidgetItem* pageRangeItem(int pages, bool pdf) const;
    void pageRangeEdited(QTableWidgetItem* item);
    QStringList listedPageRanges() const;

    // Scanning into the list (pdfform_scan.cpp)
    QPushButton* createScanButton();
    void buildScannerMenu(const ScannerDevices& devices);
    void scannerClick(int index);
    void scannerOpened(const QString& deviceName, const ScanOptions& options);
    QString newScanFolder() const;

    // The run (pdfform_run.cpp)
    bool claimWindow(RecognitionRun& run, BatchText text);
    RunOptions runOptions(const BatchSettings& settings) const;
    BatchList batchList(const BatchSettings& settings) const;
    void watchRun();
    void showFileProgress(int row, const QString& path);
    void showReadingBegins();
    void showPageStarted(int number);
    void runFinished(bool stopped);
    // The run read no page: says so, with the skipped files and pages.
    void warnNothingRead(const QStringList& notes);

    // Going on after STOP (pdfform_continue.cpp)
    void offerToContinue();
    void continueRun();
    void endOffer();

    BatchHost& m_host;
    QString m_batchFolder;
    // The last run started here: under way, stopped with pages left (the
    // offer to go on), or over.
    std::unique_ptr<RecognitionRun> m_run;
    int m_toolTimeLimitMs = 0;
    bool m_settingPageRange = false;
    Scanner* m_scanner = nullptr;
    ScannerDevices m_scanners;
    ScannerDevice m_openingScanner;
    QPointer<ScanDialog> m_scanDialog;
    int m_scannerListsBuilt = 0;

    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* ButtonStartOver = nullptr;
    QPushButton* ButtonSettings = nullptr;
    QPushButton* ButtonScan = nullptr;
    QMenu* PopupMenuScanners = nullptr;
    QMenu* SettingsMenu = nullptr;
    QAction* ReadPagesThatAlreadyHaveText1 = nullptr;
    QTableWidget* ListView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPlainTextEdit* MemoCMD = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* m_statusPanel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
};

} // namespace scrivo
