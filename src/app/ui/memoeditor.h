#pragma once

#include <Qsci/qsciscintilla.h>

class QMenu;

namespace scrivo
{

// The plain-text editor of the recognised text: no margins, no wrapping, no
// folding; Tab moves the focus; a new line keeps the indentation above;
// dragged text is moved; Alt-drag selects a column; End goes to the end of
// the line's text before the end of the line; Backspace in leading white
// space unindents.
class MemoEditor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit MemoEditor(QWidget* parent = nullptr);

    void setContextMenu(QMenu* menu) { m_contextMenu = menu; }

    // Replaces the whole text and puts the caret on the first line.
    void replaceText(const QString& text);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void moveToLineTextEnd(bool extendSelection);

    QMenu* m_contextMenu = nullptr;
};

} // namespace scrivo
