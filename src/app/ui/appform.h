// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/ocroptions.h"
#include "app/core/runstate.h"
#include "app/core/startup.h"
#include "app/ui/runcontroller.h"
#include "batch/ui/batchhost.h"
#include "common/ui/buttonmenu.h"
#include "scan/core/scanoption.h"
#include "text/ui/savedialogs.h"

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
class QKeySequence;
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

class FindBar;
class HelpPart;
class ImageWorkspace;
class LanguageBar;
class ImageView;
class MemoEditor;
class PageControl;
class PdfPageBrowser;
class RecognitionMenus;
class ScanDialog;
class Scanner;
class SelectionFrame;
class SettingsAccess;
class TFormPDF;
class TTesseractOCR4;

// The main window. It owns the process-wide start-up context (data folder,
// settings store), the working image, the editor with the recognised text,
// the engine of the current run and the run state.
class TAppForm : public QMainWindow, public SaveFolderMemory
{
    Q_OBJECT
public:
    explicit TAppForm(std::unique_ptr<AppContext> context, QWidget* parent = nullptr);
    ~TAppForm() override;

    AppContext& context() { return *m_context; }
    const RunState& runState() const { return m_run->state(); }
    // The recognition choices of the menus, the drop-down and Multilingual
    // at this moment: what a run started now would take.
    OcrOptions currentOcrOptions() const;
    QString statusText() const;
    const QImage& EngineInputImage() const { return m_run->engineInputImage(); }
    QString handOffPath() const { return m_run->handOffPath(); }
    // For the batch window, which drives runs as the user does: it opens each
    // picture with openPicture, clicks Start and reads the editor's text.
    QPushButton* startButton() const { return ButtonStart; }
    // Start OCR / STOP, the single run and the batch host (runcontroller.h).
    RunController& runController() const { return *m_run; }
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

    // Whether the editor holds text that differs from what was last saved or
    // exported (a recognised text never saved counts); blank text does not.
    bool hasUnsavedText() const;
    // Before the editor's text would be lost (closing, restarting): asks
    // "Save changes?" when there is unsaved text. True when the work may go
    // (saved or discarded), false when the user kept it (Cancel, or the save
    // did not happen).
    bool confirmLeavingText();
    // The picture or PDF file the window's work comes from (empty for a
    // pasted or scanned picture).
    const QString& sourcePath() const { return m_sourcePath; }

    // Opens a picture (or hands a PDF on). Throws ScrivoError when no decoder
    // accepts the file; the window then keeps its previous state.
    void openPicture(const QString& path);
    // Replaces the view's picture by the file shrunk into limitW x limitH.
    void LoadImageDownscaled(const QString& path, ImageView* view, int limitW, int limitH);
    // How many scanner lists have arrived (the first comes after start-up,
    // off the user-interface thread).
    int ScannerListsBuilt() const { return m_scannerListsBuilt; }

    // The drop-down, Multilingual and the language download (languagebar.h).
    LanguageBar& languageBar() const { return *m_languages; }

    // The batch window and what it asks of this window.
    TFormPDF* openBatchWindow();
    QString lastRunText() const { return m_run->lastRunText(); }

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
    void ButtonSaveClick();
    void ButtonScanClick();
    void ScannerClick(QAction* sender);
    void RefreshScannerList1Click();
    void PageControl1Change();
    // Settings and Help menus
    void AutomaticallyDownscaleLargeImages1Click();
    void ShowErrorDetails1Click();
    void UseAllProcessorCores1Click();
    void ResettoDefaults1Click();
    void ExtractPDFFiles1Click();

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
    void createRunController();
    void createPages();
    void createEditor();
    void createMenus();
    void createFileMenu();
    void createEditMenu();
    void addDoubtfulWordItem(QMenu* menu);
    void createSettingsMenu();
    void createPopupMenus();
    // Proofreading: the dictionaries follow the recognition language.
    void setUpSpelling();
    void tellMissingDictionaries(const QStringList& packages);
    // Edit menu, find bar and shortcuts (appform_edit.cpp)
    void createFindBar();
    void addUndoItems(QMenu* popup);
    void refreshEditItems();
    void enableEditItems();
    void showFindBar(bool replacing);
    void setUpSaveShortcut();
    void moveSaveShortcut(QAction* fileItem, const QList<QAction*>& fileItems);
    void showKeyInCaption(QAction* item, const QKeySequence& key);
    void connectSaveCommands(const QList<QAction*>& popupItems, const QList<QAction*>& fileItems);
    void connectSearchCommand(QAction* search);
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
    void pictureArrived();
    void hideShape();
    // Replaces the editor's whole text, caret on the first line.
    void setMemoText(const QString& text);
    // The file the work comes from: names the window and what it saves.
    void setSourceFile(const QString& path);
    void updateWindowTitle();
    SaveSuggestion saveSuggestion() const;
    // The Title of exported PDFs: the source file's name.
    QString documentTitle() const;
    // A save command's end: path written (empty: cancelled).
    void textSaved(const QString& path);

    // Scanning
    void createScanner();
    // Paging through an opened PDF on the IMAGE tab (appform_image.cpp)
    void createPdfPageBrowser();
    void showPdfPage(const QImage& picture, int page, int pages);
    bool PdfPageKeyDown(QKeyEvent* event);
    void BuildScannerMenu(const ScannerDevices& devices);
    void scannerOpened(const QString& deviceName, const ScanOptions& options);
    void scannerFailed(const QString& deviceName, const QString& reason);
    void showScanFailure(const QString& message);
    void rememberScannerValues(const QString& deviceName, const RememberedValues& values);
    RememberedValues storedScannerValues(const QString& deviceName) const;
    void ScannerAcquire(const QImage& picture);

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QTranslator> m_qtTranslations;
    std::unique_ptr<SettingsAccess> m_settingsAccess;
    // Help menu and update check (helppart.h); a child of the window.
    HelpPart* m_help = nullptr;
    // The view, the selection and the Image menu (imageworkspace.h); a child.
    ImageWorkspace* m_image = nullptr;
    // The language drop-down, Multilingual and downloads; a child.
    LanguageBar* m_languages = nullptr;
    // Start OCR, the run and the batch host; not a child of the window, so
    // that it goes (stopping a run under way) while the window is whole.
    std::unique_ptr<RunController> m_run;
    // The editor's text as last saved or exported.
    QString m_savedText;
    QString m_sourcePath;

    PdfPageBrowser* m_pdfPages = nullptr;

    // Scanners
    Scanner* m_scanner = nullptr;
    ScannerDevices m_scanners;
    ScannerDevice m_openingScanner;
    QPointer<ScanDialog> m_scanDialog;
    int m_scannerListsBuilt = 0;
    QString m_scanFailure; // the status text of the last failed open or scan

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
    QToolButton* ButtonScan = nullptr;
    QToolButton* ButtonSave = nullptr;
    PageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    // The image workspace's view and frame, which the run reads.
    ImageView* Image1 = nullptr;
    SelectionFrame* PanelShape = nullptr;
    MemoEditor* Memo1 = nullptr;
    QWidget* Panel1 = nullptr;
    // The run controller's button and progress bar, which the window lays out.
    QPushButton* ButtonStart = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* m_statusPanel = nullptr;
    QFileDialog* OpenDialog1 = nullptr;

    // Menus
    QAction* SaveasText2 = nullptr;
    QAction* SaveasPDF2 = nullptr;
    QAction* SaveasDOC2 = nullptr;
    QAction* AutomaticallyDownscaleLargeImages1 = nullptr;
    QAction* CleanUpPagesAutomatically1 = nullptr;
    QAction* ShowErrorDetails1 = nullptr;
    QAction* UseAllProcessorCores1 = nullptr;
    QAction* CheckSpelling1 = nullptr;
    QAction* NextDoubtfulWord1 = nullptr;
    // Dictionary packages the status bar has already recommended.
    QStringList m_toldDictionaryPackages;
    // PDF Engine, OCR Engine and OCR Mode (recognitionmenus.h); a child.
    RecognitionMenus* m_recognition = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* Replace1 = nullptr;
    FindBar* m_findBar = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenuSave = nullptr;
    QMenu* PopupMenuScanners = nullptr;
};

} // namespace scrivo
