#include "app/ui/memoeditor.h"

#include "image/core/imageloading.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace scrivo
{

MemoEditor::MemoEditor(QWidget* parent) : QsciScintilla(parent)
{
    // "Courier New" resolves through fontconfig to its metric twin.
    const QFont font(QStringLiteral("Courier New"), 10);
    setFont(font);
    for (int margin = 0; margin < 3; ++margin)
        setMarginWidth(margin, 0);
    setMarginLineNumbers(0, false);
    setFolding(QsciScintilla::NoFoldStyle);
    setWrapMode(QsciScintilla::WrapNone);
    setEdgeMode(QsciScintilla::EdgeNone);
    setEolMode(QsciScintilla::EolUnix);
    setUtf8(true);
    setAutoIndent(true);
    setBackspaceUnindents(true);
    setTabIndents(true);
    setIndentationsUseTabs(false);
    SendScintilla(SCI_SETRECTANGULARSELECTIONMODIFIER, SCMOD_ALT);
    SendScintilla(SCI_SETMULTIPLESELECTION, false);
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
    setCursorPosition(0, 0);
    ensureLineVisible(0);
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
    if (m_contextMenu)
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
