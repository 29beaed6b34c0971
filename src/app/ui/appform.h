// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/ocroptions.h"
#include "app/core/runstate.h"
#include "app/core/startfiles.h"
#include "app/core/startup.h"
#include "app/ui/runcontroller.h"
#include "batch/ui/batchhost.h"
#include "capture/core/instancemessage.h"
#include "common/ui/buttonmenu.h"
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
class RecognitionMenus;
class ScanPart;
class ScreenCapture;
class SelectionFrame;
class SettingsAccess;
class TextWorkspace;
class TFormPDF;
class TTesseractOCR4;

// The main window. It owns the process-wide start-up context (data folder,
// settings store) and assembles the parts that own the working image, the
// editor with the recognised text, scanning, the run and the menus.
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
    // A later start's request through the single-instance channel: the
    // window comes forward, and reads from the screen when asked to
    // (appform_capture.cpp).
    void answerInstanceRequest(InstanceRequest request);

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
    // The text workspace (textworkspace.h) on the TEXT tab.
    void createTextWorkspace();
    void createMenus();
    void createFileMenu();
    void createSettingsMenu();
    void createPopupMenus();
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
    void openFiles(const StartFiles& start);
    // "Read Text from Screen..." with its settings (appform_capture.cpp).
    void createScreenCapture();
    void addScreenCaptureSettings(QMenu* menu);
    void screenPictureTaken(const QImage& picture);
    void copyCapturedText();
    // A picture that arrives as a pasted one does: no source file, no frame.
    void takePastedPicture(const QImage& picture);
    // Paging through an opened PDF on the IMAGE tab (appform_image.cpp)
    void createPdfPageBrowser();
    void showPdfPage(const QImage& picture, int page, int pages);
    bool PdfPageKeyDown(QKeyEvent* event);

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QTranslator> m_qtTranslations;
    std::unique_ptr<SettingsAccess> m_settingsAccess;
    // Help menu and update check (helppart.h); a child of the window.
    HelpPart* m_help = nullptr;
    // The view, the selection and the Image menu (imageworkspace.h); a child.
    ImageWorkspace* m_image = nullptr;
    // The language drop-down, Multilingual and downloads; a child.
    LanguageBar* m_languages = nullptr;
    // The Scan button, its scanners and their dialog; a child.
    ScanPart* m_scan = nullptr;
    // Read Text from Screen (capture/ui/screencapture.h); a child.
    ScreenCapture* m_capture = nullptr;
    // The run a screen capture started puts its text on the clipboard.
    bool m_copyCapturedText = false;
    // The editor, the Edit menu and the text's save commands; a child.
    TextWorkspace* m_text = nullptr;
    // Start OCR, the run and the batch host; not a child of the window, so
    // that it goes (stopping a run under way) while the window is whole.
    std::unique_ptr<RunController> m_run;
    QString m_sourcePath;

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
    // The run controller's button and progress bar, which the window lays out.
    QPushButton* ButtonStart = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* m_statusPanel = nullptr;
    QFileDialog* OpenDialog1 = nullptr;

    // Menus
    QAction* AutomaticallyDownscaleLargeImages1 = nullptr;
    QAction* CleanUpPagesAutomatically1 = nullptr;
    QAction* ShowErrorDetails1 = nullptr;
    QAction* UseAllProcessorCores1 = nullptr;
    QAction* StartReadingafterScreenCapture1 = nullptr;
    QAction* CopyTextafterScreenCapture1 = nullptr;
    // PDF Engine, OCR Engine and OCR Mode (recognitionmenus.h); a child.
    RecognitionMenus* m_recognition = nullptr;
    QMenu* PopupMenu2 = nullptr;
};

} // namespace scrivo
