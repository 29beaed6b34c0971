// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/memoeditor.h"

#include "image/core/imageloading.h"
#include "text/ui/doubtfulmarks.h"
#include "text/ui/spellhighlighter.h"
#include "text/ui/spellingmenu.h"
#include "text/ui/wordpreview.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

namespace scrivo
{

MemoEditor::MemoEditor(QWidget* parent)
    : QsciScintilla(parent), m_spelling(new SpellHighlighter(this)),
      m_doubtful(new DoubtfulMarks(this)), m_preview(new WordPreview(viewport()))
{
    // "Courier New" resolves through fontconfig to its metric twin.
    const QFont font(QStringLiteral("Courier New"), 10);
    setFont(font);
    for (int margin = 0; margin < 3; ++margin)
        setMarginWidth(margin, 0);
    setMarginLineNumbers(0, false);
    setFolding(QsciScintilla::NoFoldStyle);
    // Long lines wrap at word ends, so a page's text reads in the window's
    // first size without scrolling sideways.
    setWrapMode(QsciScintilla::WrapWord);
    setEdgeMode(QsciScintilla::EdgeNone);
    setEolMode(QsciScintilla::EolUnix);
    setUtf8(true);
    setAutoIndent(true);
    setBackspaceUnindents(true);
    setTabIndents(true);
    setIndentationsUseTabs(false);
    SendScintilla(SCI_SETRECTANGULARSELECTIONMODIFIER, SCMOD_ALT);
    SendScintilla(SCI_SETMULTIPLESELECTION, false);
    // The preview belongs to the word at the caret; scrolling moves the word
    // away from it.
    connect(this, &QsciScintilla::cursorPositionChanged, this,
            [this](int line, int) { hidePreviewOffLine(line); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_preview, &QWidget::hide);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_preview, &QWidget::hide);
}

MemoEditor::~MemoEditor()
{
    // The parts watch the editor's changes; the editor's own teardown is none
    // of theirs.
    disconnect(this, nullptr, m_spelling, nullptr);
    disconnect(this, nullptr, m_doubtful, nullptr);
}

void MemoEditor::setContextMenu(QMenu* menu)
{
    m_contextMenu = menu;
    delete m_spellingMenu;
    m_spellingMenu = menu ? new SpellingMenu(this, *m_spelling, menu) : nullptr;
}

int MemoEditor::markDoubtfulWords(const std::vector<RecognisedWord>& words, const QImage& picture,
                                  int firstLine, float threshold)
{
    m_preview->hide();
    return m_doubtful->mark(words, picture, firstLine, threshold);
}

int MemoEditor::markDoubtfulWords(const std::vector<DoubtfulWordCrop>& words, int firstLine)
{
    m_preview->hide();
    return m_doubtful->mark(words, firstLine);
}

bool MemoEditor::nextDoubtfulWord()
{
    const std::optional<DoubtfulWord> word = m_doubtful->next();
    if (!word)
        return false;
    showPreview(*word);
    // The view shows one page: a batch word's box belongs to another.
    emit doubtfulWordShown(word->onWholePage() ? word->word.box : QRect());
    return true;
}

void MemoEditor::clearDoubtfulWords()
{
    m_preview->hide();
    m_doubtful->clear();
}

void MemoEditor::showPreview(const DoubtfulWord& word)
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, start);
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0, start));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0, start));
    const int right = int(SendScintilla(SCI_POINTXFROMPOSITION, 0, end));
    const int height = int(SendScintilla(SCI_TEXTHEIGHT, line));
    m_previewLine = int(line);
    m_preview->showWord(word.picture, word.word.box, QRect(x, y, std::max(1, right - x), height));
}

void MemoEditor::hidePreviewOffLine(int line)
{
    if (line != m_previewLine)
        m_preview->hide();
}

int MemoEditor::appendText(const QString& text)
{
    const QString before = this->text();
    QString added = text;
    // Three empty lines part the texts, as between a batch's pages.
    if (!before.isEmpty() && !text.isEmpty())
        added.prepend(before.endsWith(u'\n') ? QStringLiteral("\n\n\n")
                                             : QStringLiteral("\n\n\n\n"));
    const int firstLine = int(before.count(u'\n') + added.count(u'\n') - text.count(u'\n'));
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    SendScintilla(SCI_BEGINUNDOACTION);
    const QByteArray bytes = added.toUtf8();
    SendScintilla(SCI_APPENDTEXT, bytes.size(), bytes.constData());
    SendScintilla(SCI_ENDUNDOACTION);
    setReadOnly(readOnly);
    m_preview->hide();
    m_record.appended(before, this->text());
    return firstLine;
}

void MemoEditor::replaceText(const QString& text)
{
    // setText would also empty the undo history, and with it the user's
    // corrections of the text it replaces.
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTEXT, text.toUtf8().constData());
    SendScintilla(SCI_ENDUNDOACTION);
    setReadOnly(readOnly);
    m_preview->hide();
    m_doubtful->clear();
    m_record.landed(this->text());
    setCursorPosition(0, 0);
    ensureLineVisible(0);
}

bool MemoEditor::confirmReplacingEdits()
{
    return !m_replacingQuestion || m_replacingQuestion();
}

void MemoEditor::setReplacingQuestion(std::function<bool()> question)
{
    m_replacingQuestion = std::move(question);
}

bool MemoEditor::focusNextPrevChild(bool next)
{
    // The editor does not keep Tab for itself: it moves the focus on.
    return QWidget::focusNextPrevChild(next);
}

void MemoEditor::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return;
    }
    if (event->key() == Qt::Key_End && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        moveToLineTextEnd(mods == Qt::ShiftModifier);
        return;
    }
    if (event->key() == Qt::Key_Home && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        moveToLineStart(mods == Qt::ShiftModifier);
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

void MemoEditor::moveToLineTextEnd(bool extendSelection)
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long textEnd = lineEnd;
    while (textEnd > lineStart) {
        const int ch = int(SendScintilla(SCI_GETCHARAT, textEnd - 1));
        if (ch != ' ' && ch != '\t')
            break;
        --textEnd;
    }
    // First End: after the last character of text; the next: the line's end.
    const long target = (caret == textEnd) ? lineEnd : textEnd;
    if (extendSelection)
        SendScintilla(SCI_SETCURRENTPOS, target);
    else
        SendScintilla(SCI_GOTOPOS, target);
    SendScintilla(SCI_CHOOSECARETX);
    SendScintilla(SCI_SCROLLCARET);
}

// Column 0 at once, not the first non-blank character first.
void MemoEditor::moveToLineStart(bool extendSelection)
{
    SendScintilla(extendSelection ? SCI_HOMEEXTEND : SCI_HOME);
}

void MemoEditor::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_contextMenu) {
        event->accept();
        return;
    }
    // The word under the pointer, or at the caret when the menu key opened it.
    const QPoint point = viewport()->mapFromGlobal(event->globalPos());
    const long position = event->reason() == QContextMenuEvent::Mouse
                              ? SendScintilla(SCI_POSITIONFROMPOINTCLOSE, point.x(), point.y())
                              : SendScintilla(SCI_GETCURRENTPOS);
    if (m_spellingMenu)
        m_spellingMenu->prepare(position);
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

// Files dragged from the desktop are the next page to read, never text to
// insert; text dragged inside the editor still moves as text.
void MemoEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (lastDroppedFile(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        QsciScintilla::dragEnterEvent(event);
}

void MemoEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (lastDroppedFile(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        QsciScintilla::dragMoveEvent(event);
}

void MemoEditor::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!lastDroppedFile(urls)) {
        QsciScintilla::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(urls);
}

} // namespace scrivo
