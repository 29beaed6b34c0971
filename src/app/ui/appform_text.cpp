// The text output commands: saving the recognised text, and the editor's
// context menu.
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "text/ui/editorcommands.h"
#include "text/ui/memotext.h"
#include "text/ui/textcommands.h"

#include <QAction>

namespace scrivo
{

void TAppForm::connectSaveCommands(const QList<QAction*>& popupItems,
                                   const QList<QAction*>& fileItems)
{
    // The Save button's items and the File menu's run the same commands.
    for (const QList<QAction*>& items : {popupItems, fileItems}) {
        connect(items[0], &QAction::triggered, this, [this] { SaveasText1Click(this, Memo1); });
        connect(items[1], &QAction::triggered, this,
                [this] { SaveasPDF1Click(this, Memo1, m_context->titleText); });
        connect(items[2], &QAction::triggered, this, [this] { SaveasDOC1Click(this, Memo1); });
    }
}

void TAppForm::connectSearchCommand(QAction* search)
{
    connect(search, &QAction::triggered, this, [this] { Search1Click(Memo1); });
}

void TAppForm::Cut1Click()
{
    scrivo::Cut1Click(Memo1);
}

void TAppForm::Copy1Click()
{
    scrivo::Copy1Click(Memo1);
}

void TAppForm::Paste1Click()
{
    scrivo::Paste1Click(Memo1);
}

void TAppForm::Delete1Click()
{
    scrivo::Delete1Click(Memo1);
}

void TAppForm::SelectAll1Click()
{
    scrivo::SelectAll1Click(Memo1);
}

void TAppForm::setMemoText(const QString& text)
{
    rememberLineBreak(Memo1, text);
    Memo1->replaceText(text);
}

} // namespace scrivo
