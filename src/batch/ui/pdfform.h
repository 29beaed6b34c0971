#pragma once

#include "batch/core/batchrun.h"
#include "batch/core/pdfengine.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class QFileDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTimer;

namespace scrivo
{

class BatchHost;
class BatchPreparation;
class ParallelPageReader;
struct PagePicture;

// The batch window "Load Multiple Files": a list of pictures and PDFs that
// one run reads page by page, one at a time through the main window's own
// runs or several at once on engines of their own, delivering all texts to
// the editor in list order. Each window has its own list and run; only
// one run may be under way at a time, since all runs share the batch folder.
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

public slots:
    void Button1Click();
    void Button2Click();
    void DeleteSelected1Click();
    void DeleteAll1Click();
    void TimerThreadTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void createControls();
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

    // The run
    bool claimRun();
    void renderFiles();
    void showFileProgress(int row, const QString& path);
    void showPageProgress(int row, int page, int pages);
    void startReading(const QStringList& queue);
    void startNextPage();
    void noteSkipped(const QString& path, const QString& reason);
    void finishRun();
    // Several pages at once (pdfform_parallel.cpp)
    void startParallelReading();
    PagePicture prepareParallelPage(int index);
    void showPageStarted(int started);
    void finishParallelReading();
    void endRun();

    BatchHost& m_host;
    QString m_batchFolder;
    QStringList m_runFiles;
    std::unique_ptr<BatchPreparation> m_preparation;
    std::unique_ptr<ParallelPageReader> m_reader;
    BatchRun m_run;
    int m_currentPage = -1;
    bool m_running = false;
    int m_toolTimeLimitMs = 0;
    QStringList m_notes;

    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTableWidget* ListView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPlainTextEdit* MemoCMD = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* m_statusPanel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QTimer* TimerThread = nullptr;
};

} // namespace scrivo
