// SPDX-License-Identifier: GPL-3.0-or-later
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
    Hocr,          // SaveDialogHOCR, default extension "hocr"
    Alto,          // SaveDialogALTO, default extension "xml"
};

// One entry of a dialog's file-type list: "Text File (*.txt)" and "*.txt".
struct SaveFilter {
    QString description; // translated
    QString pattern;
};

// The dialog's file types in order, translated anew at every call; the
// first is the one selected when the dialog opens.
QList<SaveFilter> saveDialogFilters(SaveDialogKind kind);

// What a save dialog proposes; either part may be empty (then the dialog's
// own choice stands).
struct SaveSuggestion {
    QString folder;   // the folder the dialog opens in, when it exists
    QString baseName; // the file's name without extension ("letter" for letter.png)
};

// The name the dialog proposes: baseName with the kind's default extension
// ("letter.txt"), or empty without a base name.
QString suggestedFileName(SaveDialogKind kind, const QString& baseName);

// A new save dialog of that kind (objectName "SaveDialog1", "SaveDialogPDF",
// "SaveDialogWord" or "SaveDialogSearchablePDF"): asks before overwriting, resizable, its file
// types set, and the default extension that a name without one receives. In the Word dialog a
// chosen "*.docx" type makes that extension "docx". It opens in the suggested folder with the
// suggested name filled in. The caller owns the dialog.
QFileDialog* createSaveDialog(QWidget* parent, SaveDialogKind kind,
                              const SaveSuggestion& suggestion = {});

// Runs a fresh save dialog of that kind; the file name to write, or an empty
// string when the user cancels. The name always names the format the command
// writes (fileNameForFormat: "x.txt" chosen in a PDF dialog gives
// "x.txt.pdf"); when that changed the name to one of an existing file, the
// user is asked before it is replaced. When parent's window is a SaveFolderMemory,
// a chosen file's folder is remembered there.
QString askSaveFileName(QWidget* parent, SaveDialogKind kind,
                        const SaveSuggestion& suggestion = {});

// The answer to "Save changes?" before the editor's unsaved text would be lost.
enum class SaveChangesAnswer { Save, Discard, Cancel };

// Asks "Save changes?" with Save, Discard and Cancel (the box's objectName is
// "SaveChangesBox"); Escape and closing the box count as Cancel.
SaveChangesAnswer askSaveChanges(QWidget* parent);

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
