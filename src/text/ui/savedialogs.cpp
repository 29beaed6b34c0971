// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/savedialogs.h"

#include "common/core/translation.h"
#include "common/ui/confirmdialog.h"
#include "text/core/savename.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace scrivo
{

namespace
{

// Gives each dialog kind its fixed objectName. The empty string after the switch is reached only
// for a value outside the enum.
QString objectNameOf(SaveDialogKind kind)
{
    switch (kind) {
    case SaveDialogKind::Text:
        return QStringLiteral("SaveDialog1");
    case SaveDialogKind::Pdf:
        return QStringLiteral("SaveDialogPDF");
    case SaveDialogKind::SearchablePdf:
        return QStringLiteral("SaveDialogSearchablePDF");
    case SaveDialogKind::Word:
        return QStringLiteral("SaveDialogWord");
    case SaveDialogKind::Hocr:
        return QStringLiteral("SaveDialogHOCR");
    case SaveDialogKind::Alto:
        return QStringLiteral("SaveDialogALTO");
    }
    return QString();
}

// The extensions the kind's command writes, its own first.
QStringList writtenExtensionsOf(SaveDialogKind kind)
{
    switch (kind) {
    case SaveDialogKind::Text:
        return {QStringLiteral("txt")};
    case SaveDialogKind::Pdf:
    case SaveDialogKind::SearchablePdf:
        return {QStringLiteral("pdf")};
    case SaveDialogKind::Word:
        // Word counts four extensions as its own, although its file-type list offers only DOC and
        // DOCX; "doc" stays first, like the default extension.
        return {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt"),
                QStringLiteral("rtf")};
    case SaveDialogKind::Hocr:
        return {QStringLiteral("hocr")};
    case SaveDialogKind::Alto:
        return {QStringLiteral("xml")};
    }
    return {};
}

// In each case this returns the first entry of writtenExtensionsOf. It serves both as the dialog's
// default suffix and as the suffix of the suggested name.
QString defaultExtensionOf(SaveDialogKind kind)
{
    switch (kind) {
    case SaveDialogKind::Text:
        return QStringLiteral("txt");
    case SaveDialogKind::Pdf:
    case SaveDialogKind::SearchablePdf:
        return QStringLiteral("pdf");
    case SaveDialogKind::Word:
        return QStringLiteral("doc");
    case SaveDialogKind::Hocr:
        return QStringLiteral("hocr");
    case SaveDialogKind::Alto:
        return QStringLiteral("xml");
    }
    return QString();
}

// Qt reads the patterns from the parentheses at the end of each entry.
QStringList nameFilters(const QList<SaveFilter>& filters)
{
    // Only the descriptions go to Qt; the patterns are used by followChosenType and
    // chosenTypeExtension to map a description back to its extension.
    QStringList names;
    for (const SaveFilter& filter : filters)
        names.append(filter.description);
    return names;
}

// "*.docx" gives "docx"; a wildcard type keeps the dialog's own default.
void followChosenType(QFileDialog* dialog, const QList<SaveFilter>& filters,
                      const QString& fallback)
{
    // The connection's context is the dialog, so it ends with the dialog. The lambda holds its own
    // copy of the filters. Example: for "*.docx", mid(2) gives "docx", a specific suffix. For
    // "*.*", mid(2) gives "*", which contains '*', so the kind's default extension is restored.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, filters, fallback](const QString& chosen) {
                         for (const SaveFilter& filter : filters) {
                             if (filter.description != chosen)
                                 continue;
                             const QString suffix = filter.pattern.mid(2);
                             const bool specific = !suffix.contains(u'*');
                             dialog->setDefaultSuffix(specific ? suffix : fallback);
                         }
                     });
}

// The extension of the file type the dialog shows; empty for "Any File".
QString chosenTypeExtension(const QFileDialog& dialog, SaveDialogKind kind)
{
    // The filter list is rebuilt here, so its descriptions match the dialog's only while the
    // translation is unchanged. A description that matches none gives an empty string.
    for (const SaveFilter& filter : saveDialogFilters(kind)) {
        if (filter.description == dialog.selectedNameFilter())
            return filter.pattern.indexOf(u'*', 1) >= 0 ? QString() : filter.pattern.mid(2);
    }
    return QString();
}

// The dialog asked about replacing the name it was given; a name the format
// changed is asked about here.
bool mayWrite(QWidget* parent, const QString& chosen, const QString& path)
{
    // An unchanged name was already confirmed by the dialog, and a path to no existing file needs
    // no question. Only a name that fileNameForFormat changed to an existing file is asked about.
    if (path == chosen || !QFileInfo::exists(path))
        return true;
    return ShowConfirmDialog(
        parent,
        FormatText(TranslateText(QStringLiteral("%s already exists. Do you want to replace it?")),
                   {QDir::toNativeSeparators(path)}),
        TranslateText(QStringLiteral("Confirmation")));
}

SaveFolderMemory* saveFolderMemoryOf(QWidget* parent)
{
    // The lookup goes through the top-level window, not the widget itself. A null parent, or a
    // window that is not a SaveFolderMemory, gives nullptr.
    return parent ? dynamic_cast<SaveFolderMemory*>(parent->window()) : nullptr;
}

} // namespace

QList<SaveFilter> saveDialogFilters(SaveDialogKind kind)
{
    // The "Any File" entry is built once and always comes last, after the kind's own types.
    const SaveFilter any{TranslateText(QStringLiteral("Any File (*.*)")), QStringLiteral("*.*")};
    switch (kind) {
    case SaveDialogKind::Text:
        return {{TranslateText(QStringLiteral("Text File (*.txt)")), QStringLiteral("*.txt")}, any};
    case SaveDialogKind::Pdf:
    case SaveDialogKind::SearchablePdf:
        return {{TranslateText(QStringLiteral("PDF File (*.pdf)")), QStringLiteral("*.pdf")}, any};
    case SaveDialogKind::Hocr:
        return {{TranslateText(QStringLiteral("hOCR File (*.hocr)")), QStringLiteral("*.hocr")},
                any};
    case SaveDialogKind::Alto:
        return {{TranslateText(QStringLiteral("ALTO XML File (*.xml)")), QStringLiteral("*.xml")},
                any};
    case SaveDialogKind::Word:
        return {{TranslateText(QStringLiteral("DOC File (*.doc)")), QStringLiteral("*.doc")},
                {TranslateText(QStringLiteral("DOCX File (*.docx)")), QStringLiteral("*.docx")},
                any};
    }
    return {};
}

QString suggestedFileName(SaveDialogKind kind, const QString& baseName)
{
    if (baseName.isEmpty())
        return QString();
    // Example: kind Text with baseName "letter" gives "letter" + '.' + "txt" = "letter.txt".
    return baseName + u'.' + defaultExtensionOf(kind);
}

QFileDialog* createSaveDialog(QWidget* parent, SaveDialogKind kind,
                              const SaveSuggestion& suggestion)
{
    // The dialog gets parent as its QObject parent. The caller still deletes it, as
    // askSaveFileName does through unique_ptr.
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(objectNameOf(kind));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSizeGripEnabled(true);
    const QList<SaveFilter> filters = saveDialogFilters(kind);
    dialog->setNameFilters(nameFilters(filters));
    // Selecting the first filter makes the kind's own type the one shown when the dialog opens.
    dialog->selectNameFilter(filters.first().description);
    // A name typed without an extension receives this suffix, until followChosenType changes it
    // for another chosen type.
    dialog->setDefaultSuffix(defaultExtensionOf(kind));
    followChosenType(dialog, filters, defaultExtensionOf(kind));
    // A suggested folder that does not exist is ignored, and the dialog keeps its own starting
    // folder.
    if (!suggestion.folder.isEmpty() && QDir(suggestion.folder).exists())
        dialog->setDirectory(suggestion.folder);
    const QString name = suggestedFileName(kind, suggestion.baseName);
    if (!name.isEmpty())
        dialog->selectFile(name);
    return dialog;
}

QString askSaveFileName(QWidget* parent, SaveDialogKind kind, const SaveSuggestion& suggestion)
{
    // The unique_ptr deletes the dialog on every return path, including cancel and a refused
    // overwrite.
    const std::unique_ptr<QFileDialog> dialog(createSaveDialog(parent, kind, suggestion));
    // The lookup is done before exec, on the parent passed in.
    SaveFolderMemory* memory = saveFolderMemoryOf(parent);
    // Both a cancelled dialog and an accepted one with no file give an empty string, which callers
    // treat as no save.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog->selectedFiles().first();
    // The chosen type's extension is empty for "Any File", so only the kind's written extensions
    // decide whether a suffix is appended.
    const QString path =
        fileNameForFormat(chosen, writtenExtensionsOf(kind), chosenTypeExtension(*dialog, kind));
    if (!mayWrite(parent, chosen, path))
        return QString();
    // The folder is taken from the final path, not the name typed. It is remembered only after the
    // overwrite question was passed.
    if (memory)
        memory->rememberSaveFolder(QFileInfo(path).absolutePath());
    return path;
}

SaveChangesAnswer askSaveChanges(QWidget* parent)
{
    // NoButton starts the box without standard buttons, so the three custom buttons below are its
    // only choices.
    QMessageBox box(QMessageBox::Question, TranslateText(QStringLiteral("Confirmation")),
                    TranslateText(QStringLiteral("Save changes?")), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("SaveChangesBox"));
    QPushButton* save =
        box.addButton(TranslateText(QStringLiteral("Save")), QMessageBox::AcceptRole);
    save->setObjectName(QStringLiteral("SaveChangesSave"));
    QPushButton* discard =
        box.addButton(TranslateText(QStringLiteral("Discard")), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("SaveChangesDiscard"));
    QPushButton* cancel =
        box.addButton(TranslateText(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SaveChangesCancel"));
    box.setDefaultButton(save);
    // With Cancel as the escape button, Escape and the window's close control both end up as
    // Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChangesAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveChangesAnswer::Discard;
    // Any outcome other than a click on Save or Discard falls through to Cancel.
    return SaveChangesAnswer::Cancel;
}

} // namespace scrivo
