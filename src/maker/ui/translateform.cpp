// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/ui/translateform.h"

#include "common/core/error.h"
#include "common/core/translation.h"
#include "common/ui/browsermessage.h"
#include "common/ui/confirmdialog.h"
#include "common/ui/restart.h"
#include "maker/core/makerserver.h"
#include "maker/ui/flagimages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace scrivo
{
namespace
{

// English needs no language file: it is always offered, is the fallback selection and gets
// built-in translator credits.
const QString kEnglish = QStringLiteral("English");

// Entries keep the fixed height of the owner-drawn list (18 pixels at 96 dpi).
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the style's width but forces the height; at 144 dpi, 18 * 144 / 96 = 27 pixels, and
    // without a widget the scale stays 1.0.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const qreal scale = option.widget ? option.widget->logicalDpiY() / 96.0 : 1.0;
        size.setHeight(qRound(18 * scale));
        return size;
    }
};

// Every language name once, sorted as the list shows them, "English" among them.
QStringList languageNames(const QStringList& files)
{
    // English is seeded first, so it is listed even when no file names it; contains() drops
    // duplicate names from several files.
    QStringList names{kEnglish};
    for (const QString& file : files) {
        const QString name = LanguageNameOf(file);
        if (!names.contains(name))
            names.append(name);
    }
    // Case-insensitive order with an exact-case tie-break makes the order total; "Greek" and
    // "greek" compare equal at first, then "Greek" comes first because 'G' sorts before 'g'.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace

TTranslateForm::TTranslateForm(TranslateFormHooks hooks, QWidget* parent)
    : TTranslateForm(std::move(hooks), TranslationState::global(), parent)
{
}

TTranslateForm::TTranslateForm(TranslateFormHooks hooks, const TranslationState& state,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_hooks(std::move(hooks)), m_state(state)
{
    setObjectName(QStringLiteral("TranslateForm"));
    // Callers may leave restart unset; Button1Click calls it unconditionally, so a default is
    // filled in here.
    if (!m_hooks.restart)
        m_hooks.restart = [] { restartApplication(QCoreApplication::applicationFilePath()); };
    // Order matters: layout and FormCreate both use the widgets created first.
    createControls();
    layOutControls();
    FormCreate();
}

void TTranslateForm::createControls()
{
    m_virtualImageList1 = new FlagImageList(this);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_comboBox1 = new QComboBox(this);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->setItemDelegate(new FixedHeightDelegate(m_comboBox1));
    // Entries use the flag list's image size, so icons are not scaled by the combo box.
    m_comboBox1->setIconSize(m_virtualImageList1->imageSize());
    m_label1->setBuddy(m_comboBox1);

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_richEdit1 = new QPlainTextEdit(this);
    m_richEdit1->setObjectName(QStringLiteral("RichEdit1"));
    m_richEdit1->setReadOnly(true);
    m_richEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_richEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_richEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette facePalette = m_richEdit1->palette();
    // Base takes the Window colour, so the read-only list looks like the dialog face rather than
    // an input box.
    facePalette.setColor(QPalette::Base, facePalette.color(QPalette::Window));
    m_richEdit1->setPalette(facePalette);
    m_richEdit1->setContextMenuPolicy(Qt::CustomContextMenu);

    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_copy1 = m_popupMenu1->addAction(QString());
    m_copy1->setObjectName(QStringLiteral("Copy1"));
    m_selectAll1 = m_popupMenu1->addAction(QString());
    m_selectAll1->setObjectName(QStringLiteral("SelectAll1"));

    m_label3 = new QLabel(this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    m_label3->setCursor(Qt::PointingHandCursor);
    // The tooltip shows the full page address, whatever its scheme.
    m_label3->setToolTip(m_hooks.translationPage.toString());
    m_label3->installEventFilter(this);

    m_button1 = new QPushButton(this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setIcon(QIcon::fromTheme(QStringLiteral("object-select-symbolic"),
                                        style()->standardIcon(QStyle::SP_DialogOkButton)));
    m_button1->setDefault(true);

    connect(m_comboBox1, &QComboBox::currentIndexChanged, this, &TTranslateForm::ComboBox1Change);
    connect(m_button1, &QPushButton::clicked, this, &TTranslateForm::Button1Click);
    connect(m_copy1, &QAction::triggered, this, &TTranslateForm::Copy1Click);
    connect(m_selectAll1, &QAction::triggered, this, &TTranslateForm::SelectAll1Click);
    // Scroll areas report the menu position in viewport coordinates, hence mapping from the
    // viewport, not the editor.
    connect(m_richEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_popupMenu1->popup(m_richEdit1->viewport()->mapToGlobal(at));
    });
}

void TTranslateForm::layOutControls()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_comboBox1, 0, 1, 1, 2);
    grid->addWidget(m_label2, 1, 0, Qt::AlignTop);
    grid->addWidget(m_richEdit1, 1, 1, 1, 2);
    grid->addWidget(m_label3, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_button1, 2, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // Fixed size first, then centring, because the centre is computed from the final rect.
    setFixedSize(622, 227);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TTranslateForm::FormCreate()
{
    setWindowTitle(TranslateText(QStringLiteral("Language")));
    m_label1->setText(TranslateText(QStringLiteral("User Interface Language:")));
    m_label2->setText(TranslateText(QStringLiteral("Translated by:")));
    m_button1->setText(TranslateText(QStringLiteral("OK")));
    m_label3->setText(TranslateText(QStringLiteral("Contribute to Translation")));
    m_copy1->setText(TranslateText(QStringLiteral("Copy")));
    m_selectAll1->setText(TranslateText(QStringLiteral("Select All")));

    {
        // Signals are blocked while filling and selecting, so ComboBox1Change does not run once
        // per item; it is called once explicitly after the block.
        const QSignalBlocker blocker(m_comboBox1);
        for (const QString& name : languageNames(m_state.availableFiles()))
            m_comboBox1->addItem(m_virtualImageList1->icon(name), name);
        const int active = m_comboBox1->findText(m_state.activeLanguageName(),
                                                 Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An active language with no entry falls back to English, which languageNames always adds.
        m_comboBox1->setCurrentIndex(active >= 0 ? active : m_comboBox1->findText(kEnglish));
    }
    ComboBox1Change();
    // Captured after the initial selection, so Button1Click can tell whether the user changed
    // anything.
    m_languageAtOpening = m_comboBox1->currentText();
}

void TTranslateForm::ComboBox1Change()
{
    const QString language = m_comboBox1->currentText();
    QString translators;
    if (language == kEnglish) {
        // English credits are fixed here because no English file is read.
        translators = QStringLiteral("Brindle");
    } else {
        bool read = false;
        // The file is looked up by the shown name, e.g. "German" reads
        // <languageFolder>/German.lang.txt; if the read fails, the list stays empty.
        const QStringList lines =
            ReadLanguageLines(m_state.languageFolder() + u'/' + language + u".lang.txt", &read);
        if (read)
            translators = ReadLanguageInfo(QStringLiteral("INFO:Translated By"), lines);
    }
    // The list is cleared before the early return, so a language without credits shows none
    // instead of the previous language's names.
    m_richEdit1->clear();
    if (translators.isEmpty())
        return;
    // The credit is split at commas and each name trimmed, so "Ann, Bo" becomes two lines, "Ann"
    // and "Bo".
    for (const QString& name : translators.split(u','))
        m_richEdit1->appendPlainText(name.trimmed());
}

void TTranslateForm::Button1Click()
{
    const QString language = m_comboBox1->currentText();
    // The unchanged language closes without asking or restarting.
    if (language == m_languageAtOpening) {
        accept();
        return;
    }
    // Declining the confirmation keeps the chooser open with the new selection.
    if (!ShowConfirmDialog(this, TranslateText(QStringLiteral("Restart Application?")),
                           TranslateText(QStringLiteral("Confirmation"))))
        return;
    if (m_hooks.mayRestart && !m_hooks.mayRestart())
        return;
    try {
        // The file name is the shown name plus ".lang.txt".
        m_hooks.setLanguageFile(language + u".lang.txt");
    } catch (const ScrivoError& error) {
        // Not stored, so a restart would only lose the choice: stay open.
        QMessageBox::critical(this, TranslateText(QStringLiteral("ERROR")), error.message());
        return;
    }
    // Storing comes before accept and restart so the fresh instance finds the new choice; a
    // failure has already returned above.
    accept();
    m_hooks.restart();
}

void TTranslateForm::Label3Click()
{
    const QUrl page = m_hooks.translationPage;
    // Any other scheme, including an empty URL, opens nothing and shows nothing.
    if (page.scheme() == u"https")
        openInBrowserOrTell(this, page);
}

void TTranslateForm::Copy1Click()
{
    m_richEdit1->copy();
}

void TTranslateForm::SelectAll1Click()
{
    m_richEdit1->selectAll();
}

bool TTranslateForm::eventFilter(QObject* watched, QEvent* event)
{
    // Any left release on the label counts and is consumed, wherever the cursor was pressed.
    if (watched == m_label3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label3Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace scrivo
