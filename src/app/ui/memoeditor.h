#pragma once

#include <QList>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

class QMenu;

namespace scrivo
{

// The plain-text editor of the recognised text: no margins, no wrapping, no
// folding; Tab moves the focus; a new line keeps the indentation above;
// dragged text is moved; Alt-drag selects a column; Home goes to column 0;
// End goes to the end of the line's text before the end of the line;
// Backspace in leading white space unindents. Files dropped on it are not
// text: they are handed on as filesDropped.
class MemoEditor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit MemoEditor(QWidget* parent = nullptr);

    void setContextMenu(QMenu* menu) { m_contextMenu = menu; }

    // Replaces the whole text as one edit that Ctrl+Z takes back, and puts
    // the caret on the first line.
    void replaceText(const QString& text);

signals:
    // Local files dropped on the editor, as the drop named them.
    void filesDropped(const QList<QUrl>& urls);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void moveToLineTextEnd(bool extendSelection);
    void moveToLineStart(bool extendSelection);

    QMenu* m_contextMenu = nullptr;
};

} // namespace scrivo
