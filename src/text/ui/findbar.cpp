// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/findbar.h"

#include "common/core/translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace scrivo
{
namespace
{

QPushButton* barButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Auto-default is turned off so that the button does not become a default button that Enter
    // presses; Enter in the bar's edits is handled in eventFilter.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* barEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Each bar edit gets a clear button, so the field can be emptied with one click.
    edit->setClearButtonEnabled(true);
    return edit;
}

QLabel* rowLabel(QWidget* parent, const QString& caption)
{
    return new QLabel(caption, parent);
}

} // namespace

// m_search works on the same editor the bar reports on. The replace row is built but hidden, and
// the whole bar stays hidden until showFind or showReplace calls open.
FindBar::FindBar(QsciScintilla* memo, QWidget* parent)
    : QWidget(parent), m_memo(memo), m_search(memo)
{
    setObjectName(QStringLiteral("FindBar"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    // createFindRow sets m_find, m_matchCase, m_wholeWord and m_result as it builds the row, so
    // they exist only after this line.
    rows->addWidget(createFindRow());
    m_replaceRow = createReplaceRow();
    m_replaceRow->hide();
    rows->addWidget(m_replaceRow);
    // Must come after both rows are built, because m_find and m_replace are set by createFindRow
    // and createReplaceRow. The filters route Enter and Escape in both edits to eventFilter.
    m_find->installEventFilter(this);
    m_replace->installEventFilter(this);
    hide();
}

QWidget* FindBar::createFindRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_find = barEdit(row, "EditFind");
    m_matchCase = new QCheckBox(TranslateText(QStringLiteral("Match Case")), row);
    m_matchCase->setObjectName(QStringLiteral("CheckMatchCase"));
    m_wholeWord = new QCheckBox(TranslateText(QStringLiteral("Whole Word")), row);
    m_wholeWord->setObjectName(QStringLiteral("CheckWholeWord"));
    QPushButton* next =
        barButton(row, "ButtonFindNext", TranslateText(QStringLiteral("Find Next")));
    auto* close = new QToolButton(row);
    close->setObjectName(QStringLiteral("ButtonCloseFind"));
    close->setText(QStringLiteral("\u00d7"));
    close->setToolTip(TranslateText(QStringLiteral("Close")));
    m_result = new QLabel(row);
    m_result->setObjectName(QStringLiteral("LabelFindResult"));
    layout->addWidget(rowLabel(row, TranslateText(QStringLiteral("Find:"))));
    // Stretch factor 1 gives the find edit all the spare width; the buttons, check boxes and
    // result label keep their natural size.
    layout->addWidget(m_find, 1);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{next, m_matchCase, m_wholeWord, m_result})
        layout->addWidget(widget);
    layout->addWidget(close);
    // The Find Next button always searches forward; only Shift+Enter in the find edit searches
    // backwards.
    connect(next, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
    return row;
}

QWidget* FindBar::createReplaceRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_replace = barEdit(row, "EditReplace");
    QPushButton* replace =
        barButton(row, "ButtonReplace", TranslateText(QStringLiteral("Replace")));
    QPushButton* all =
        barButton(row, "ButtonReplaceAll", TranslateText(QStringLiteral("Replace All")));
    layout->addWidget(rowLabel(row, TranslateText(QStringLiteral("Replace with:"))));
    layout->addWidget(m_replace, 1);
    layout->addWidget(replace);
    layout->addWidget(all);
    // The trailing stretch keeps Replace and Replace All beside the edit instead of spreading them
    // across the row.
    layout->addStretch(1);
    connect(replace, &QPushButton::clicked, this, &FindBar::replaceNext);
    connect(all, &QPushButton::clicked, this, &FindBar::replaceAll);
    return row;
}

FindOptions FindBar::options() const
{
    // The braces fill FindOptions in declaration order: match case first, then whole word.
    return {m_matchCase->isChecked(), m_wholeWord->isChecked()};
}

void FindBar::showFind()
{
    open(false);
}

void FindBar::showReplace()
{
    open(true);
}

void FindBar::open(bool replacing)
{
    // A selection within one line is what the user wants to find.
    const QString selected = m_memo->selectedText();
    // A selection that spans lines, including one that ends in a lone '\r', is not copied, so the
    // previous text to find stays. An empty selection also leaves the previous text in place.
    if (!selected.isEmpty() && !selected.contains(u'\n') && !selected.contains(u'\r'))
        m_find->setText(selected);
    m_replaceRow->setVisible(replacing);
    // The label from the last search is cleared, so a stale "Not found" is not shown when the bar
    // reopens.
    m_result->clear();
    show();
    m_find->setFocus();
    // Selecting the whole text means typing replaces it, while Enter searches again for the same
    // text.
    m_find->selectAll();
}

void FindBar::findNext(bool forward)
{
    // An empty string on success clears the label, so "Not found" is shown only after a search
    // that failed.
    tell(m_search.findNext(m_find->text(), options(), forward)
             ? QString()
             : TranslateText(QStringLiteral("Not found")));
}

void FindBar::replaceNext()
{
    tell(m_search.replaceNext(m_find->text(), m_replace->text(), options())
             ? QString()
             : TranslateText(QStringLiteral("Not found")));
}

void FindBar::replaceAll()
{
    const int count = m_search.replaceAll(m_find->text(), m_replace->text(), options());
    // A count of 3 gives "Replaced: 3" through FormatText's %s; a count of 0 gives "Not found"
    // instead of "Replaced: 0".
    tell(count == 0
             ? TranslateText(QStringLiteral("Not found"))
             : FormatText(TranslateText(QStringLiteral("Replaced: %s")), {QString::number(count)}));
}

void FindBar::closeBar()
{
    hide();
    // The focus goes back to the editor, so typing continues there after Escape or the close
    // button.
    m_memo->setFocus();
}

QString FindBar::resultText() const
{
    return m_result->text();
}

void FindBar::tell(const QString& text)
{
    m_result->setText(text);
}

// Enter searches (Shift+Enter backwards) or, in the replacement, replaces;
// Escape closes the bar.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Only KeyPress events get past the check above, and those are QKeyEvents, so the cast holds.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        closeBar();
        return true;
    }
    // Keys other than Escape, Return and Enter pass on to the edit unchanged.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    // Shift has no effect in the replacement edit: Enter there always replaces the next match.
    if (watched == m_replace)
        replaceNext();
    else
        findNext(!(key->modifiers() & Qt::ShiftModifier));
    // Returning true consumes Enter, so the line edit never handles it itself.
    return true;
}

} // namespace scrivo
