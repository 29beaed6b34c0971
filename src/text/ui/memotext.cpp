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

} // namespace scrivo
