#pragma once

#include <QList>
#include <QString>

class QFileDialog;
class QWidget;

namespace scrivo
{

// The save dialogs of the text export.
enum class SaveDialogKind {
    Text,          // SaveDialog1, default extension "txt"
    Pdf,           // SaveDialogPDF, default extension "pdf"
    Word,          // SaveDialogWord, default extension "doc"
    SearchablePdf, // SaveDialogSearchablePDF, default extension "pdf"
};

// One entry of a dialog's file-type list: "Text File (*.txt)" and "*.txt".
struct SaveFilter {
    QString description; // translated
    QString pattern;
};

// The dialog's file types in order, translated anew at every call; the
// first is the one selected when the dialog opens.
QList<SaveFilter> saveDialogFilters(SaveDialogKind kind);

// A new save dialog of that kind (objectName "SaveDialog1", "SaveDialogPDF",
// "SaveDialogWord" or "SaveDialogSearchablePDF"): asks before overwriting, resizable, its file
// types set, and the default extension that a name without one receives. In the Word dialog a
// chosen "*.docx" type makes that extension "docx". The caller owns the dialog.
QFileDialog* createSaveDialog(QWidget* parent, SaveDialogKind kind);

// Runs a fresh save dialog of that kind; the chosen file name, or an empty
// string when the user cancels. When parent's window is a SaveFolderMemory
// the dialog opens in the folder it remembers, and a chosen file's folder is
// remembered.
QString askSaveFileName(QWidget* parent, SaveDialogKind kind);

// The folder the save dialogs open in: the one of the file saved last.
class SaveFolderMemory
{
public:
    virtual ~SaveFolderMemory() = default;
    // Empty when none is remembered.
    virtual QString lastSaveFolder() const = 0;
    virtual void rememberSaveFolder(const QString& folder) = 0;
};

} // namespace scrivo
