// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/appform.h"

#include "app/core/settingkeys.h"
#include "app/core/windowsize.h"
#include "app/ui/commandbutton.h"
#include "app/ui/imageworkspace.h"
#include "app/ui/languagebar.h"
#include "app/ui/memoeditor.h"
#include "app/ui/pagecontrol.h"
#include "app/ui/scanpart.h"
#include "app/ui/statuslabel.h"
#include "app/ui/textworkspace.h"
#include "common/ui/themeicons.h"
#include "batch/ui/pdfform.h"
#include "common/core/qttranslation.h"
#include "common/core/translation.h"
#include "common/ui/confirmdialog.h"
#include "common/ui/menumnemonics.h"
#include "common/ui/restart.h"
#include "image/ui/imageview.h"
#include "ocr/core/catalogue.h"
#include "ocr/core/engine.h"
#include "ocr/core/enginepreparer.h"
#include "ocr/core/searchablepdf.h"
#include "text/ui/spellhighlighter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

namespace scrivo
{
namespace
{

// The catalogue reads and writes its two keys through the settings store.
class ContextSettings : public SettingsAccess
{
public:
    explicit ContextSettings(AppContext& context) : m_context(context) {}
    QString read(const QString& key) const override { return m_context.settingsValue(key); }
    void write(const QString& key, const QString& value) override
    {
        m_context.setSettingsValue(key, value);
    }

private:
    AppContext& m_context;
};

// The V key whatever the layout: a layout that types a Latin letter there
// names it; one that types another script (Cyrillic, Greek...) falls back
// to the physical key, as shortcuts do. X11 and Wayland both report evdev
// key codes shifted by 8.
bool isPasteKey(const QKeyEvent& event)
{
    constexpr quint32 kEvdevKeyV = 47;
    constexpr quint32 kXkbOffset = 8;
    if (event.key() == Qt::Key_V)
        return true;
    const bool latinLetter = event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;
    return !latinLetter && event.nativeScanCode() == kEvdevKeyV + kXkbOffset;
}

} // namespace

TAppForm::TAppForm(std::unique_ptr<AppContext> context, QWidget* parent)
    : QMainWindow(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("AppForm"));
    FormCreate();
}

TAppForm::~TAppForm()
{
    qApp->removeEventFilter(this);
    m_run.reset();
}

void TAppForm::FormCreate()
{
    setWindowTitle(m_context->titleText);
    m_settingsAccess = std::make_unique<ContextSettings>(*m_context);

    createControls();
    createMenus();
    createPopupMenus();
    createDialogs();
    applyStoredSettings();
    m_languages->refresh();
    FitButtonCaptionToWidth(ButtonStart, 10, 6);
    for (QToolButton* button : {ButtonLoad, ButtonImage, m_scan->button(), m_text->saveButton()})
        FitButtonContentToWidth(button, 6);
    layOutBottomRow();
    createPdfPageBrowser();
    installQtTranslations();

    // Key preview: the window sees key presses before the focused control.
    qApp->installEventFilter(this);
    setAcceptDrops(true);

    const QSize smallest(ScaleDimension(this, 680), ScaleDimension(this, 419));
    resize(smallest);
    if (const QScreen* screen = this->screen()) {
        resize(firstWindowSize(screen->availableGeometry().size(), smallest));
        move(screen->availableGeometry().center() - rect().center());
    }
    restoreWindowPlace();
    keepMenuMnemonics(this);
}

// Qt's dialogs and standard buttons speak the interface language too.
void TAppForm::installQtTranslations()
{
    m_qtTranslations = LoadQtTranslations();
    if (m_qtTranslations)
        QCoreApplication::installTranslator(m_qtTranslations.get());
}

void TAppForm::createControls()
{
    m_central = new QWidget(this);
    m_centralLayout = new QVBoxLayout(m_central);
    m_centralLayout->setContentsMargins(0, 0, 0, 0);
    m_centralLayout->setSpacing(0);
    setCentralWidget(m_central);

    // The pages first: the text workspace makes the top row's Save button.
    createPages();
    m_centralLayout->addWidget(createTopRow());
    m_centralLayout->addWidget(PageControl1, 1);
    m_centralLayout->addWidget(createBottomRow());
    m_centralLayout->addWidget(ProgressBar1);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_statusPanel = new StatusLabel(statusBar());
    m_statusPanel->setObjectName(QStringLiteral("StatusBar1Panel"));
    m_statusPanel->setMinimumWidth(ScaleDimension(this, 450));
    statusBar()->addWidget(m_statusPanel, 1);
}

QWidget* TAppForm::createTopRow()
{
    Panel2 = new QWidget(m_central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(ScaleDimension(this, 41));
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(ScaleDimension(this, 3), ScaleDimension(this, 3), 0, 3);
    row->setSpacing(0);

    ButtonLoad =
        commandButton(Panel2, QStringLiteral("ButtonLoad"),
                      TranslateText(QStringLiteral("Load File...")), QStringLiteral("folder48"));
    ButtonLoad->setPopupMode(QToolButton::MenuButtonPopup);
    connect(ButtonLoad, &QToolButton::clicked, this, &TAppForm::ButtonLoadClick);

    ButtonImage =
        commandButton(Panel2, QStringLiteral("ButtonImage"),
                      TranslateText(QStringLiteral("Paste Image")), QStringLiteral("paste-image"));
    connect(ButtonImage, &QToolButton::clicked, this, &TAppForm::ButtonImageClick);

    QToolButton* scan = createScanner();

    for (QToolButton* button : {ButtonLoad, ButtonImage, scan, m_text->saveButton()})
        row->addWidget(button);
    row->addStretch(1);
    return Panel2;
}

QToolButton* TAppForm::createScanner()
{
    ScanPart::Hooks hooks;
    hooks.showStatus = [this](const QString& text) { setStatusText(text); };
    hooks.statusText = [this] { return statusText(); };
    hooks.pictureScanned = [this](const QImage& picture) {
        // The region frame stays.
        Image1->setPicture(picture);
        setSourceFile(QString());
        ButtonStart->setEnabled(true);
        showImagePage();
    };
    m_scan = new ScanPart(*m_context, Panel2, this, std::move(hooks));
    return m_scan->button();
}

void TAppForm::createPages()
{
    PageControl1 = new PageControl(ScaleDimension(this, 220), m_central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    ImageWorkspace::Hooks imageHooks;
    imageHooks.showStatus = [this](const QString& text) {
        setStatusText(text);
        m_statusPanel->repaint();
    };
    // Runs the button's handler whether or not the button is enabled.
    imageHooks.paste = [this] { ButtonImageClick(); };
    m_image = new ImageWorkspace(TabSheet1, this, imageHooks);
    Image1 = m_image->view();
    PanelShape = m_image->selection();

    createTextWorkspace();

    PageControl1->addTab(TabSheet1, themeIcon(QStringLiteral("image")),
                         TranslateText(QStringLiteral("IMAGE")));
    PageControl1->addTab(TabSheet2, themeIcon(QStringLiteral("text")),
                         TranslateText(QStringLiteral("TEXT")));
    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentIndex(0);
}

void TAppForm::createTextWorkspace()
{
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TextWorkspace::Hooks hooks;
    hooks.showStatus = [this](const QString& text) { setStatusText(text); };
    hooks.sourcePath = [this] { return m_sourcePath; };
    m_text = new TextWorkspace(*m_context, *this, PageControl1, TabSheet2, this, std::move(hooks));
    Memo1 = m_text->editor();
    // A run ends on the TEXT tab, so the next page is often dropped there.
    connect(Memo1, &MemoEditor::filesDropped, this, &TAppForm::WMDropFiles);
    connect(Memo1, &MemoEditor::doubtfulWordShown, Image1, &ImageView::setMarkedBox);
}

QWidget* TAppForm::createBottomRow()
{
    Panel1 = new QWidget(m_central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(ScaleDimension(this, 40));

    // Made before the language bar: its downloads show on the progress bar.
    createRunController();

    LanguageBar::Hooks hooks;
    hooks.showStatus = [this](const QString& text) { setStatusText(text); };
    hooks.choiceChanged = [this] { m_run->prepareSpareEngine(); };
    hooks.spellingLanguages = [this](const QStringList& languages) {
        Memo1->spelling().setLanguages(languages);
    };
    m_languages = new LanguageBar(*m_context, *m_settingsAccess, Panel1, this, ProgressBar1,
                                  std::move(hooks));
    return Panel1;
}

// The bottom row runs left to right, each control a fixed distance after the
// previous one, so a long translation of "Language:" pushes the rest right.
void TAppForm::layOutBottomRow()
{
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(ScaleDimension(this, 3), 0, ScaleDimension(this, 3), 0);
    row->setSpacing(0);
    row->addWidget(ButtonStart);
    row->addSpacing(ScaleDimension(this, 10));
    m_languages->layOut(row);
    row->addStretch(1);
}

void TAppForm::applyStoredSettings()
{
    // The handlers are connected afterwards: applying a stored value must
    // not write it back (a start must not fail on a read-only settings file).
    AutomaticallyDownscaleLargeImages1->setChecked(
        settings::isNotOff(m_context->settingsValue(settings::kDownscale)));
    ShowErrorDetails1->setChecked(
        settings::isOn(m_context->settingsValue(settings::kShowErrorDetails)));
    UseAllProcessorCores1->setChecked(
        settings::parallelBatchFrom(m_context->settingsValue(settings::kParallelBatch)));
}

QString TAppForm::statusText() const
{
    return m_statusPanel->text();
}

void TAppForm::setStatusText(const QString& text)
{
    m_statusPanel->setText(text);
}

void TAppForm::ShowErrorDetails1Click()
{
    // The action has already flipped its check mark; store the new state.
    m_context->setSettingsValue(settings::kShowErrorDetails,
                                settings::onOff(ShowErrorDetails1->isChecked()));
}

void TAppForm::ResettoDefaults1Click()
{
    if (!ShowConfirmDialog(this, TranslateText(QStringLiteral("Restart Application?")),
                           TranslateText(QStringLiteral("Confirmation"))))
        return;
    if (!m_text->confirmLeavingText())
        return;
    // Only the settings go: downloaded languages stay in the data folder.
    QFile::remove(m_context->settings->path());
    m_settingsReset = true;
    restartApplication(m_context->environment.executablePath);
}

void TAppForm::Clear1Click()
{
    ButtonStart->setEnabled(false);
    PageControl1->setCurrentIndex(0);
    PageControl1->setTabVisible(1, false);
    hideShape();
    Image1->clearPicture();
    setSourceFile(QString());
    m_text->setSaveEnabled(false);
    m_run->clear();
    setStatusText(QString());
    m_languages->clearMultilingual();
}

void TAppForm::Exit1Click()
{
    close();
}

void TAppForm::setSourceFile(const QString& path)
{
    m_sourcePath = path;
    updateWindowTitle();
}

void TAppForm::updateWindowTitle()
{
    const QString name = QFileInfo(m_sourcePath).fileName();
    setWindowTitle(name.isEmpty() ? m_context->titleText
                                  : name + QStringLiteral(" - ") + m_context->titleText);
}

bool TAppForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && qobject_cast<TFormPDF*>(watched))
        batchWindowClosing(static_cast<QWidget*>(watched));
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != this)
        return QMainWindow::eventFilter(watched, event);
    // A press the focused control ignored is offered to its parents next;
    // the window has seen it already.
    const bool passedUp =
        event == m_previewedKey && m_previewedTarget && target->isAncestorOf(m_previewedTarget);
    m_previewedKey = event;
    m_previewedTarget = target;
    if (!passedUp && PdfPageKeyDown(static_cast<QKeyEvent*>(event))) {
        // Taken here, it goes to no parent; the next press may come in an
        // event at the same address and must not pass for this one.
        m_previewedKey = nullptr;
        return true;
    }
    if (!passedUp)
        FormKeyDown(static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

// Ctrl+V pastes a picture everywhere but on the TEXT tab, where it stays the
// editor's own paste. The key goes on to the focused control either way.
bool TAppForm::FormKeyDown(QKeyEvent* event)
{
    if (PageControl1->currentIndex() != 1 && (event->modifiers() & Qt::ControlModifier) &&
        isPasteKey(*event)) {
        ButtonImage->click();
        return true;
    }
    return false;
}

bool TAppForm::hasUnsavedText() const
{
    return m_text->hasUnsavedText();
}

void TAppForm::closeEvent(QCloseEvent* event)
{
    if (!m_text->confirmLeavingText()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TAppForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TAppForm::showStartupNotice()
{
    const QString message = settingsProblemMessage(m_context->settings->openProblem());
    if (!message.isEmpty())
        QMessageBox::warning(this, m_context->titleText, message);
}

void TAppForm::FormShow()
{
    placeProgressBarAboveStatusBar();
    // The first run's engine is prepared once the window is up, so that the
    // window does not appear later for it.
    QTimer::singleShot(0, m_run.get(), &RunController::prepareSpareEngine);
}

// From the bottom up: status bar, progress bar, recognition row.
void TAppForm::placeProgressBarAboveStatusBar()
{
    const int last = m_centralLayout->count() - 1;
    if (m_centralLayout->indexOf(ProgressBar1) != last) {
        m_centralLayout->removeWidget(ProgressBar1);
        m_centralLayout->addWidget(ProgressBar1);
    }
}

void TAppForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TAppForm::FormResize()
{
    // The picture's scale changed, so the frame no longer marks the region.
    hideShape();
}

} // namespace scrivo
