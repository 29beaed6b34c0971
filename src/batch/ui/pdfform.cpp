// SPDX-License-Identifier: GPL-3.0-or-later
// The batch window: its controls and the list of files.
#include "batch/ui/pdfform.h"

#include "batch/core/batchfolder.h"
#include "batch/core/pagefiles.h"
#include "batch/ui/batchhost.h"
#include "common/core/translation.h"
#include "common/ui/buttonmenu.h"
#include "common/ui/menumnemonics.h"
#include "common/ui/themeicons.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace scrivo
{
namespace
{

// The panel given as parent owns the button, so it is deleted with the panel.
QPushButton* panelButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The row's password lives in its file-name cell.
constexpr int kPasswordRole = Qt::UserRole + 1;

// What the Pages column says instead of 0 for a file that cannot be read.
QString pdfProblemText(PdfProblem problem)
{
    // Missing and None give empty text, so addFile shows the count itself (0 for a missing file).
    switch (problem) {
    case PdfProblem::Damaged:
        return TranslateText(QStringLiteral("damaged"));
    case PdfProblem::NeedsPassword:
        return TranslateText(QStringLiteral("protected by a password"));
    case PdfProblem::None:
    case PdfProblem::Missing:
        break;
    }
    return QString();
}

} // namespace

// Qt::Tool gives a tool window over its parent. m_host is kept as a reference, so the host must
// outlive this window.
TFormPDF::TFormPDF(BatchHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Tool), m_host(host)
{
    setObjectName(QStringLiteral("FormPDF"));
    FormCreate();
}

TFormPDF::~TFormPDF() = default;

// The order matters: createList sets up the ListView1 that createControls builds, and the batch
// folder comes from the host's settings first.
void TFormPDF::FormCreate()
{
    m_batchFolder = batchFolderPath(m_host.batchSettings().dataFolder);
    createControls();
    createList();
    createDialog();
    setWindowTitle(TranslateText(QStringLiteral("Load Multiple Files")));
    // The 464 x 296 size is passed through ScaleDimension, then the window is centred on the
    // available area of its screen.
    resize(ScaleDimension(this, 464), ScaleDimension(this, 296));
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    keepMenuMnemonics(this);
}

void TFormPDF::createControls()
{
    // Zero margins and spacing keep the panel, the list and the status bar edge to edge.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(Panel1);
    Button1 = panelButton(Panel1, QStringLiteral("Button1"),
                          TranslateText(QStringLiteral("Add Files...")));
    Button2 =
        panelButton(Panel1, QStringLiteral("Button2"), TranslateText(QStringLiteral("Start")));
    QFont bold = Button2->font();
    bold.setBold(true);
    Button2->setFont(bold);
    Button2->setIcon(themeIcon(QStringLiteral("sign-right")));
    // Start stays disabled until a file is listed; addFile enables it.
    Button2->setEnabled(false);
    ButtonStartOver = panelButton(Panel1, QStringLiteral("ButtonStartOver"),
                                  TranslateText(QStringLiteral("Start Over")));
    ButtonStartOver->hide();
    row->addWidget(Button1);
    row->addWidget(createScanButton());
    row->addWidget(Button2);
    row->addWidget(ButtonStartOver);
    row->addStretch(1);
    // The stretch pushes Settings to the panel's right edge.
    row->addWidget(createSettingsButton());
    connect(Button1, &QPushButton::clicked, this, &TFormPDF::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormPDF::Button2Click);
    connect(ButtonStartOver, &QPushButton::clicked, this, &TFormPDF::ButtonStartOverClick);
    layout->addWidget(Panel1);

    // Three columns: file name, page count or the reason a file gives none, and pages to read.
    ListView1 = new QTableWidget(0, 3, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    layout->addWidget(ListView1, 1);

    // Holds an external page-count tool's log. It is hidden, read-only and never added to the
    // layout.
    MemoCMD = new QPlainTextEdit(this);
    MemoCMD->setObjectName(QStringLiteral("MemoCMD"));
    MemoCMD->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoCMD->setReadOnly(true);
    MemoCMD->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    m_statusPanel = new QLabel(StatusBar1);
    // With stretch 1 the label takes the room left of the progress bar, which stays at the right
    // and is hidden at first.
    StatusBar1->addWidget(m_statusPanel, 1);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximumWidth(ScaleDimension(this, 140));
    ProgressBar1->hide();
    StatusBar1->addPermanentWidget(ProgressBar1);
    layout->addWidget(StatusBar1);
}

// The batch window's own settings, stored with the main window's.
QPushButton* TFormPDF::createSettingsButton()
{
    ButtonSettings = panelButton(Panel1, QStringLiteral("ButtonSettings"),
                                 TranslateText(QStringLiteral("Settings")));
    SettingsMenu = new QMenu(ButtonSettings);
    SettingsMenu->setObjectName(QStringLiteral("SettingsMenu"));
    ReadPagesThatAlreadyHaveText1 =
        SettingsMenu->addAction(TranslateText(QStringLiteral("Read Pages That Already Have Text")));
    ReadPagesThatAlreadyHaveText1->setObjectName(QStringLiteral("ReadPagesThatAlreadyHaveText1"));
    ReadPagesThatAlreadyHaveText1->setCheckable(true);
    // The check mark is read from the settings once, when the menu is built.
    ReadPagesThatAlreadyHaveText1->setChecked(m_host.batchSettings().readPagesWithText);
    connect(ReadPagesThatAlreadyHaveText1, &QAction::triggered, this, [this](bool checked) {
        // The settings are read again on each toggle, so the current store function is used; an
        // empty one stores nothing.
        const BatchSettings settings = m_host.batchSettings();
        if (settings.storeReadPagesWithText)
            settings.storeReadPagesWithText(checked);
    });
    ButtonSettings->setMenu(SettingsMenu);
    return ButtonSettings;
}

void TFormPDF::createList()
{
    ListView1->setHorizontalHeaderLabels({TranslateText(QStringLiteral("Filename")),
                                          TranslateText(QStringLiteral("Pages")),
                                          TranslateText(QStringLiteral("Pages to Read"))});
    ListView1->verticalHeader()->hide();
    // The name column takes all spare width.
    ListView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Wide enough for a number, and for the reason a file gives none.
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ListView1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    ListView1->horizontalHeader()->setMinimumSectionSize(ScaleDimension(this, 80));
    // Only a PDF's range is editable (its items say so).
    ListView1->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    connect(ListView1, &QTableWidget::itemChanged, this, &TFormPDF::pageRangeEdited);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setShowGrid(true);
    ListView1->setMouseTracking(true);
    ListView1->setWordWrap(false);
    // A long path keeps its file's name in view (scanned pages differ in
    // their names only); the whole path is the name's tooltip.
    ListView1->setTextElideMode(Qt::ElideLeft);
    // The filter lets the Delete key remove the selected rows before the table handles the key.
    ListView1->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* deleteSelected =
        PopupMenu1->addAction(TranslateText(QStringLiteral("Delete Selected")));
    deleteSelected->setObjectName(QStringLiteral("DeleteSelected1"));
    QAction* deleteAll = PopupMenu1->addAction(TranslateText(QStringLiteral("Delete All")));
    deleteAll->setObjectName(QStringLiteral("DeleteAll1"));
    connect(deleteSelected, &QAction::triggered, this, &TFormPDF::DeleteSelected1Click);
    connect(deleteAll, &QAction::triggered, this, &TFormPDF::DeleteAll1Click);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        // The request gives a viewport position, mapped to screen coordinates for the popup.
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(position));
    });
}

void TFormPDF::createDialog()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    // ExistingFiles allows several existing files at once; Button1Click lists each of them.
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setDefaultSuffix(QStringLiteral("pdf"));
    // Qt's filter syntax separates the patterns with spaces.
    OpenDialog1->setNameFilters({TranslateText(QStringLiteral("Supported Files")) +
                                     QStringLiteral(" (*.pdf *.png *.jpg *.jpeg *.tif *.tiff "
                                                    "*.webp *.bmp *.heic *.heif *.hif *.avif)"),
                                 TranslateText(QStringLiteral("All Files (*.*)"))});
}

void TFormPDF::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFormPDF::FormShow()
{
    // The status bar is the layout's last row: the window's bottom edge.
}

// Closing hides the window while its run goes on (the run delivers its
// text as usual); an idle window goes away.
void TFormPDF::closeEvent(QCloseEvent* event)
{
    // The event is always accepted. An idle window is deleted with deleteLater, after the event is
    // handled; one with a run stays alive but hidden, so the run can deliver its text.
    event->accept();
    if (!runUnderWay())
        deleteLater();
    else
        m_run->setMayGoOn(false);
}

// Escape closes the window as its close button does; a key a control
// takes (Escape ending a page range's edit) never arrives here.
void TFormPDF::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape closes the window; Escape with a modifier goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFormPDF::eventFilter(QObject* watched, QEvent* event)
{
    // Answering true consumes the key, so the table never sees a Delete it would otherwise handle.
    if (watched == ListView1 && event->type() == QEvent::KeyPress &&
        ListView1KeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TFormPDF::ListView1KeyDown(QKeyEvent* event)
{
    // Other keys answer false and reach the table as usual.
    if (event->key() != Qt::Key_Delete)
        return false;
    DeleteSelected1Click();
    return true;
}

void TFormPDF::Button1Click()
{
    // The dialog is modal; Cancel adds nothing.
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    for (const QString& file : OpenDialog1->selectedFiles())
        addFile(file);
}

void TFormPDF::addFile(const QString& path)
{
    endOffer();
    // A picture file counts as one page, with no problem and no password.
    PageCount count{1, QString(), PdfProblem::None};
    QByteArray password;
    if (isPdfPath(path))
        count = countPagesAskingPassword(path, password);
    const int row = ListView1->rowCount();
    ListView1->insertRow(row);
    auto* name = new QTableWidgetItem(path);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    name->setToolTip(path);
    // Kept with the row in memory only, for the run that draws the pages.
    if (!password.isEmpty())
        name->setData(kPasswordRole, password);
    ListView1->setItem(row, 0, name);
    const QString reason = pdfProblemText(count.problem);
    // Example: a damaged PDF shows "damaged", with the same text as its tooltip; a readable one
    // shows "12" with an empty tooltip.
    auto* pages = new QTableWidgetItem(reason.isEmpty() ? QString::number(count.pages) : reason);
    pages->setFlags(pages->flags() & ~Qt::ItemIsEditable);
    pages->setToolTip(reason);
    ListView1->setItem(row, 1, pages);
    ListView1->setItem(row, 2, pageRangeItem(count.pages, isPdfPath(path)));
    // The first file listed enables Start, unless a run is under way.
    if (!Button2->isEnabled() && !runUnderWay())
        Button2->setEnabled(true);
}

// A locked PDF is opened with the password the user gives, asked again
// while it does not open the file; Cancel lists the file as locked.
PageCount TFormPDF::countPagesAskingPassword(const QString& path, QByteArray& password)
{
    const PdfEngineSettings engine = m_host.batchSettings().pdf;
    // The window keeps painting while a page-count tool runs.
    const ToolKeepGoing keepPainting = [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    PageCount count = countPdfPages(engine, path, keepPainting);
    // Only an external engine's log is shown in MemoCMD.
    if (!engine.builtIn)
        MemoCMD->setPlainText(count.log);
    bool retry = false;
    // Asking for a password happens only with the built-in engine. Trace: a wrong password keeps
    // NeedsPassword and sets retry, so the next prompt says it is not correct; the right one gives
    // None, is kept, and the loop ends. Cancel ends the loop with NeedsPassword, and the file is
    // listed as protected.
    while (engine.builtIn && count.problem == PdfProblem::NeedsPassword) {
        const std::optional<QByteArray> given = askPassword(path, retry);
        if (!given)
            break;
        count = countPdfPages(engine, path, keepPainting, *given);
        if (count.problem == PdfProblem::None)
            password = *given;
        retry = true;
    }
    return count;
}

std::optional<QByteArray> TFormPDF::askPassword(const QString& path, bool retry)
{
    // A modal dialog on the stack, gone when the method returns.
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PasswordDialog"));
    dialog.setWindowTitle(TranslateText(QStringLiteral("Password")));
    const QString format =
        retry ? TranslateText(
                    QStringLiteral("The password is not correct. Enter the password of %s:"))
              : TranslateText(QStringLiteral(
                    "%s is protected by a password. Enter the password to read it:"));
    // FormatText fills %s with the path in native separators.
    dialog.setLabelText(FormatText(format, {QDir::toNativeSeparators(path)}));
    dialog.setTextEchoMode(QLineEdit::Password);
    // These hints ask input methods not to show, predict or learn the text.
    dialog.setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty field gives an empty but present array, so the loop tries it.
    return dialog.textValue().toUtf8();
}

QByteArray TFormPDF::pdfPassword(const QString& path) const
{
    // A linear search on the exact path text. The first row with that path and a stored password
    // wins, even when an earlier row lists the same path without one.
    for (int row = 0; row < ListView1->rowCount(); ++row) {
        const QTableWidgetItem* name = ListView1->item(row, 0);
        const QByteArray password = name->data(kPasswordRole).toByteArray();
        if (name->text() == path && !password.isEmpty())
            return password;
    }
    return QByteArray();
}

void TFormPDF::DeleteSelected1Click()
{
    QList<int> rows;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedRows())
        rows << index.row();
    // Rows are removed from the highest index down, so the lower indexes stay valid: selecting
    // rows 1 and 3 removes 3, then 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // endOffer runs only when there is something to delete.
    if (!rows.isEmpty())
        endOffer();
    for (int row : rows)
        ListView1->removeRow(row);
}

void TFormPDF::DeleteAll1Click()
{
    endOffer();
    // Removes every row with its items, stored passwords included.
    ListView1->setRowCount(0);
}

QStringList TFormPDF::listedFiles() const
{
    QStringList files;
    // Every row has a name item, because addFile always sets one.
    for (int row = 0; row < ListView1->rowCount(); ++row)
        files << ListView1->item(row, 0)->text();
    return files;
}

QString TFormPDF::statusText() const
{
    return m_statusPanel->text();
}

void TFormPDF::setStatusText(const QString& text)
{
    m_statusPanel->setText(text);
    // statusChanged is emitted on every call, even when the text is unchanged.
    emit statusChanged(text);
}

void TFormPDF::setButtonsEnabled(bool enabled)
{
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
    // Scan is enabled only when there are scanners in m_scanners.
    ButtonScan->setEnabled(enabled && !m_scanners.isEmpty());
    ButtonStartOver->setEnabled(enabled);
}

} // namespace scrivo
