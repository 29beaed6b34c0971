// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/ocroptions.h"
#include "app/core/runstate.h"
#include "app/core/startup.h"
#include "batch/ui/batchhost.h"
#include "common/ui/buttonmenu.h"
#include "ocr/core/enginepreparer.h"
#include "ocr/core/pagepipeline.h"
#include "text/ui/savedialogs.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QFileDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QTranslator;
class QVBoxLayout;
class QWidget;

namespace scrivo
{

class HelpPart;
class ImageWorkspace;
class LanguageBar;
class ImageView;
class MemoEditor;
class PageControl;
class PdfPageBrowser;
class ScanPart;
class SearchablePdf;
class SingleRun;
class SelectionFrame;
class SettingsAccess;
class TextWorkspace;
class TFormPDF;
class TTesseractOCR4;

// The main window. It owns the process-wide start-up context (data folder,
// settings store), the working image, the editor with the recognised text,
// the engine of the current run and the run state.
class TAppForm : public QMainWindow, public BatchHost, public SaveFolderMemory
{
    Q_OBJECT
public:
    explicit TAppForm(std::unique_ptr<AppContext> context, QWidget* parent = nullptr);
    ~TAppForm() override;

    AppContext& context() { return *m_context; }
    const RunState& runState() const { return m_runState; }
    // The recognition choices of the menus, the drop-down and Multilingual
    // at this moment: what a run started now would take.
    OcrOptions currentOcrOptions() const;
    const QString& ElapsedText() const { return m_elapsedText; }
    QString statusText() const;
    // The picture the last run handed to the engine (as the hand-off file
    // holds it).
    const QImage& EngineInputImage() const { return m_engineInputImage; }
    // The hand-off file of every run: data folder + "temp.bmp".
    QString handOffPath() const;
    // For the batch window, which drives runs as the user does: it opens each
    // picture with openPicture, clicks Start and reads the editor's text.
    QPushButton* startButton() const { return ButtonStart; }
    MemoEditor* memo() const { return Memo1; }
    void hideSelection() { hideShape(); }

    // Says once, in a message box, what went wrong with the settings file at
    // start-up (nothing when all was well). Called when the window is shown.
    void showStartupNotice();
    // Opens the files named on the command line as a drop would: one picture
    // here, PDFs or several files in a filled batch window. Arguments taken
    // for options are refused with a message. Throws ScrivoError, as
    // openPicture does, when the one picture cannot be opened.
    void openStartFiles(const QStringList& arguments);

    // Whether the editor holds text not saved yet (textworkspace.h).
    bool hasUnsavedText() const;
    // The picture or PDF file the window's work comes from (empty for a
    // pasted or scanned picture).
    const QString& sourcePath() const { return m_sourcePath; }

    // Opens a picture (or hands a PDF on). Throws ScrivoError when no decoder
    // accepts the file; the window then keeps its previous state.
    void openPicture(const QString& path);
    // Replaces the view's picture by the file shrunk into limitW x limitH.
    void LoadImageDownscaled(const QString& path, ImageView* view, int limitW, int limitH);

    // The drop-down, Multilingual and the language download (languagebar.h).
    LanguageBar& languageBar() const { return *m_languages; }

    // The batch window and what it asks of this window.
    TFormPDF* openBatchWindow();
    // The text the most recent run itself delivered: empty when that run
    // was interrupted or failed, or read nothing.
    QString lastRunText() const { return m_lastRunText; }
    // The PDF engine the menus select, at this moment.
    PdfEngineSettings pdfEngineSettings() const;
    BatchSettings batchSettings() const override;
    QIcon batchIcon(const QString& imageName) const override;
    PageEngineSettings batchEngineRecipe() override;
    std::unique_ptr<TTesseractOCR4> takeSpareEngine(const PageEngineSettings& settings) override;
    bool beginBatch(std::function<void()> onStop, BatchText text) override;
    void showBatchPage(const QImage& picture) override;
    void endBatch(BatchOutcome outcome) override;

    // The save dialogs' folder, kept in the settings (appform_memory.cpp).
    QString lastSaveFolder() const override;
    void rememberSaveFolder(const QString& folder) override;

public slots:
    // File menu and top row
    void Clear1Click();
    void Exit1Click();
    void ButtonLoadClick();
    void LoadImageFile1Click();
    void ButtonImageClick();
    void SaveasSearchablePDF1Click();
    // Settings and Help menus
    void AutomaticallyDownscaleLargeImages1Click();
    void ShowErrorDetails1Click();
    void UseAllProcessorCores1Click();
    void ResettoDefaults1Click();
    void PDFium1Click();
    void Xpdf1Click();
    void PdfDpiClick(int dpi);
    void ExtractPDFFiles1Click();
    // Recognition row
    void ButtonStartClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Creation
    void FormCreate();
    void createControls();
    QWidget* createTopRow();
    QWidget* createBottomRow();
    void createPages();
    // The text workspace (textworkspace.h) on the TEXT tab.
    void createTextWorkspace();
    void createMenus();
    void createFileMenu();
    void createSettingsMenu();
    void createPopupMenus();
    void createPdfMenu(QMenu* settingsMenu);
    void createDialogs();
    void applyStoredSettings();
    void installQtTranslations();
    void layOutBottomRow();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QString& imageName = QString());

    // Window rules
    // Back at the size and place of the last close (appform_memory.cpp).
    void restoreWindowPlace();
    void rememberBatchWindowPlace(TFormPDF* form);
    void batchWindowClosing(QWidget* form);
    void rememberQuietly(const QString& key, const QString& value);
    void FormShow();
    void FormResize();
    bool FormKeyDown(QKeyEvent* event);
    void WMDropFiles(const QList<QUrl>& urls);
    void placeProgressBarAboveStatusBar();
    void setStatusText(const QString& text);
    void showImagePage();
    void hideShape();
    // The file the work comes from: names the window and what it saves.
    void setSourceFile(const QString& path);
    void updateWindowTitle();

    // The scan controller (scanpart.h) in the top row.
    QToolButton* createScanner();
    // Paging through an opened PDF on the IMAGE tab (appform_image.cpp)
    void createPdfPageBrowser();
    void showPdfPage(const QImage& picture, int page, int pages);
    bool PdfPageKeyDown(QKeyEvent* event);

    // Run controller
    void startRun();
    void showRunBusy();
    QImage handOffBitmap() const;
    QRect selectionCrop() const;
    void markDoubtfulWords(std::vector<RecognisedWord> words);
    void TesseractCreate();
    void engineArrived(std::unique_ptr<TTesseractOCR4> engine, bool initialised,
                       const EngineRecipe& recipe);
    void startPipeline(std::unique_ptr<TTesseractOCR4> engine, const EngineRecipe& recipe);
    QString untouchedJpegFile() const;
    // The recipe of the engine the options ask for; none without an engine
    // mode or a language.
    std::optional<EngineRecipe> engineRecipeFor(const OcrOptions& options) const;
    // Has the engine of the next run prepared ahead of time (once the window
    // has been shown).
    void prepareSpareEngine();
    void singleRunEnded();
    void finishRun(const QString& status, bool success);
    void returnToIdle();
    // initFailure: why the engine did not start, told in a message box.
    void endFailedRun(const QString& initFailure = {});
    void takeElapsedText();

    // Searchable PDF (appform_searchable.cpp)
    void addSearchablePdfItem(QMenu* menu, const QString& name, QAction* before);
    void setSearchablePdfAvailable(bool available);
    void dropSearchablePdf();
    void offerBatchSearchablePdf();
    // hOCR and ALTO XML (appform_layout.cpp)
    void addLayoutItems(QMenu* menu, const QString& number, QAction* before);
    bool layoutAvailable() const;
    void refreshLayoutItems();
    void dropLayouts();
    void saveLayout(LayoutFormat format);
    void saveBatchSearchablePdf(const QString& path);
    void saveRunSearchablePdf(const QString& path);
    void showBatchSummary(const BatchOutcome& outcome);

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QTranslator> m_qtTranslations;
    std::unique_ptr<SettingsAccess> m_settingsAccess;
    // The last single run, until the next one starts; its engine lives on
    // the pipeline's worker.
    std::unique_ptr<SingleRun> m_singleRun;
    PageResult m_singleResult;
    std::unique_ptr<EnginePreparer> m_preparer;
    // Help menu and update check (helppart.h); a child of the window.
    HelpPart* m_help = nullptr;
    // The view, the selection and the Image menu (imageworkspace.h); a child.
    ImageWorkspace* m_image = nullptr;
    // The language drop-down, Multilingual and downloads; a child.
    LanguageBar* m_languages = nullptr;
    // The Scan button, its scanners and their dialog; a child.
    ScanPart* m_scan = nullptr;
    // The editor, the Edit menu and the text's save commands; a child.
    TextWorkspace* m_text = nullptr;
    RunState m_runState;
    // The options the current or last single run started with.
    OcrOptions m_runOptions;
    QElapsedTimer m_runStart;
    QString m_elapsedText;
    // STOP while a batch runs (empty otherwise).
    std::function<void()> m_batchStop;
    // Whether the running batch has shown a page (and emptied the editor).
    bool m_batchPageShown = false;
    bool m_batchContinues = false;
    // The status text and Start OCR's state before the batch began, for a
    // batch that read nothing.
    QString m_idleStatus;
    bool m_idleStartEnabled = false;
    // What the most recent run itself read (empty when it did not finish).
    QString m_lastRunText;
    QString m_sourcePath;
    // The editor's text when the running batch began.
    std::optional<QString> m_textBeforeBatch;
    void foldBatchEdits();
    void placeBatchText(const BatchOutcome& outcome);
    QImage m_engineInputImage;
    // The picture of the run being started, as written to the hand-off file.
    QImage m_handOff;
    // Where the handed-over picture lies on the view's picture, and whether
    // it is all of it.
    QPoint m_handOffOrigin;
    bool m_handOffWhole = true;
    // The picture file last opened and the view's picture as it was opened
    // (its cache key changes with every filter or turn).
    struct OpenedPicture {
        QString path;
        qint64 key = 0;
    } m_openedPicture;
    // The searchable PDF of the last run, made at its first save.
    std::unique_ptr<SearchablePdf> m_searchablePdf;
    // Why a batch's searchable PDF could not be made; told at the command.
    QString m_searchablePdfError;
    // The batch's pages for the searchable PDF that keeps them.
    QList<SearchablePdfPage> m_batchSearchablePages;
    // The single run's page with its invisible text.
    QList<SearchablePdfPage> m_runSearchablePages;
    QList<QAction*> m_searchablePdfItems;
    QList<QAction*> m_layoutItems;
    // The hOCR and ALTO documents of the last run or batch.
    LayoutDocuments m_runLayouts;

    PdfPageBrowser* m_pdfPages = nullptr;

    // Set once "Reset to Defaults..." has deleted the settings: nothing may
    // write them again on the way out.
    bool m_settingsReset = false;

    // Key preview: the key press already seen and the widget that saw it, so
    // that the same press travelling up to the parents is handled once.
    const QEvent* m_previewedKey = nullptr;
    QPointer<QWidget> m_previewedTarget;

    // Controls
    QWidget* m_central = nullptr;
    QVBoxLayout* m_centralLayout = nullptr;
    QWidget* Panel2 = nullptr;
    QToolButton* ButtonLoad = nullptr;
    QToolButton* ButtonImage = nullptr;
    PageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    // The image workspace's view and frame, which the run reads.
    ImageView* Image1 = nullptr;
    SelectionFrame* PanelShape = nullptr;
    // The text workspace's editor, which the run fills.
    MemoEditor* Memo1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* ButtonStart = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* m_statusPanel = nullptr;
    QFileDialog* OpenDialog1 = nullptr;

    // Menus
    QAction* AutomaticallyDownscaleLargeImages1 = nullptr;
    QAction* CleanUpPagesAutomatically1 = nullptr;
    QAction* ShowErrorDetails1 = nullptr;
    QAction* UseAllProcessorCores1 = nullptr;
    QAction* PDFium1 = nullptr;
    QAction* Xpdf1 = nullptr;
    QList<QAction*> m_pdfDpiItems;
    QAction* Auto1 = nullptr;
    QAction* esseract1 = nullptr;
    QAction* LSTM1 = nullptr;
    QAction* Combined1 = nullptr;
    QAction* ReadSingleBlock1 = nullptr;
    QAction* FindSparseText1 = nullptr;
    QAction* DetectLayout1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
};

} // namespace scrivo
