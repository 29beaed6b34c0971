// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/memotext.h"

#include "text/core/editortext.h"

#include <Qsci/qsciscintilla.h>

namespace scrivo
{

namespace
{

// Kept on the editor object itself so that whoever owns the editor needs no
// extra member for it.
constexpr char kLineBreakProperty[] = "scrivoLineBreak";

} // namespace

void rememberLineBreak(QsciScintilla* memo, const QString& newText)
{
    memo->setProperty(kLineBreakProperty, lineBreakConvention(newText));
}

QString memoLineBreak(const QsciScintilla* memo)
{
    const QVariant recorded = memo->property(kLineBreakProperty);
    return recorded.isValid() ? recorded.toString() : platformLineBreak();
}

QStringList memoLines(const QsciScintilla* memo)
{
    return splitEditorLines(memo->text());
}

void foldEditsSince(QsciScintilla* memo, const QString& before)
{
    const QString after = memo->text();
    if (after == before)
        return;
    const bool readOnly = memo->isReadOnly();
    memo->setReadOnly(false);
    while (memo->text() != before && memo->isUndoAvailable())
        memo->undo();
    if (memo->text() != before) {
        // The history was emptied on the way (QsciScintilla::clear and
        // append do that): the text before starts a new one.
        memo->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, false);
        memo->SendScintilla(QsciScintilla::SCI_SETTEXT, before.toUtf8().constData());
        memo->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        memo->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, true);
    }
    // The redo steps of the undone edits go with this one.
    memo->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
    memo->SendScintilla(QsciScintilla::SCI_SETTEXT, after.toUtf8().constData());
    memo->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
    memo->setReadOnly(readOnly);
    memo->setCursorPosition(0, 0);
}

} // namespace scrivo
