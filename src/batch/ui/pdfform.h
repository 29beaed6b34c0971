// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/batchpages.h"
#include "batch/core/batchrun.h"
#include "batch/core/pdfengine.h"
#include "batch/ui/batchhost.h"
#include "ocr/core/pagepipeline.h"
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

class BackgroundJob;
class BatchPreparation;
class ScanDialog;
class Scanner;
struct BatchDocument;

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
    const QStringList& notes() const { return m_notes; }
    // The time a page tool may take for one PDF before it is ended.
    void setToolTimeLimit(int milliseconds) { m_toolTimeLimitMs = milliseconds; }
    bool runUnderWay() const { return m_running; }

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
    void note(const QString& text);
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
    bool claimRun(BatchText text);
    void failStart(const QString& message);
    void listPages();
    void listPdfPagesWithPoppler(const QStringList& files);
    void renderWithTools(const QStringList& files);
    void showFileProgress(int row, const QString& path);
    void showPageProgress(int row, int page, int pages);
    void startReading(std::vector<PageSource> sources, QStringList labels,
                      std::map<int, QString> taken = {}, std::set<int> leftOut = {});
    std::vector<PageSource> pagesToRead(std::vector<PageSource> sources,
                                        const std::map<int, QString>& taken,
                                        const std::set<int>& leftOut);
    void readPages(std::vector<PageSource> pages);
    PipelineSettings pipelineSettings(int pages);
    void pageStarted(const QImage& picture);
    void pageDone(const PageResult& result);
    void showPageStarted(int started);
    void noteSkipped(const QString& label, const QString& reason);
    // The run read no page: says so, with the skipped files and pages.
    void warnNothingRead(const QStringList& notes);
    void finishRun(bool stopped);
    void handOverDocuments(BatchOutcome& outcome);
    void endRun();
    void stopRun();

    // Going on after STOP (pdfform_continue.cpp)
    int firstUnreadPage() const;
    std::vector<DoubtfulWordCrop> placedDoubtfulWords(int end);
    void offerToContinue();
    void continueRun();
    void endOffer();

    BatchHost& m_host;
    QString m_batchFolder;
    QStringList m_runFiles;
    QStringList m_runRanges; // each file's page range, as listed
    BatchSettings m_settings;
    std::unique_ptr<BackgroundJob> m_listing;
    std::unique_ptr<BatchPreparation> m_preparation;
    std::shared_ptr<BatchDocument> m_document;
    std::shared_ptr<BatchPages> m_pages;
    std::map<QString, BatchPages::ToolPage> m_toolPages;
    std::unique_ptr<PagePipeline> m_pipeline;
    BatchRun m_run;
    int m_pagesRead = 0;
    // Pages taken from their PDF as they were; each pipeline page's place
    // in the run's queue.
    int m_pagesTaken = 0;
    // PDF pages outside their row's range: kept in the searchable PDF as
    // they are, neither read nor counted.
    int m_pagesLeftOut = 0;
    std::set<int> m_leftOut; // those pages, by place in the queue
    // The pages the run reads (neither left out nor taken), and those of
    // them handed to an earlier pipeline of the run (before a STOP).
    int m_pagesToRead = 0;
    int m_pagesBefore = 0;
    std::vector<int> m_runIndex;
    // The run's whole queue, which pages have a result (read, skipped or
    // taken), and where the text not yet delivered starts: a stopped run
    // goes on from there.
    std::vector<PageSource> m_queue;
    std::vector<bool> m_done;
    int m_partStart = 0;
    bool m_canContinue = false;
    bool m_running = false;
    bool m_stopRequested = false;
    int m_toolTimeLimitMs = 0;
    QStringList m_notes;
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
