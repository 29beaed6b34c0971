#include "text/ui/savedialogs.h"

#include "common/core/translation.h"

#include <QFileDialog>
#include <QFileInfo>
#include <memory>

namespace scrivo
{

namespace
{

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
    }
    return QString();
}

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
    }
    return QString();
}

// Qt reads the patterns from the parentheses at the end of each entry.
QStringList nameFilters(const QList<SaveFilter>& filters)
{
    QStringList names;
    for (const SaveFilter& filter : filters)
        names.append(filter.description);
    return names;
}

// "*.docx" gives "docx"; a wildcard type keeps the dialog's own default.
void followChosenType(QFileDialog* dialog, const QList<SaveFilter>& filters,
                      const QString& fallback)
{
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

SaveFolderMemory* saveFolderMemoryOf(QWidget* parent)
{
    return parent ? dynamic_cast<SaveFolderMemory*>(parent->window()) : nullptr;
}

// A folder that has gone since (a removed stick) leaves the dialog's own
// start folder.
void openInRememberedFolder(QFileDialog* dialog, const SaveFolderMemory* memory)
{
    const QString folder = memory ? memory->lastSaveFolder() : QString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog->setDirectory(folder);
}

} // namespace

QList<SaveFilter> saveDialogFilters(SaveDialogKind kind)
{
    const SaveFilter any{TranslateText(QStringLiteral("Any File (*.*)")), QStringLiteral("*.*")};
    switch (kind) {
    case SaveDialogKind::Text:
        return {{TranslateText(QStringLiteral("Text File (*.txt)")), QStringLiteral("*.txt")}, any};
    case SaveDialogKind::Pdf:
    case SaveDialogKind::SearchablePdf:
        return {{TranslateText(QStringLiteral("PDF File (*.pdf)")), QStringLiteral("*.pdf")}, any};
    case SaveDialogKind::Word:
        return {{TranslateText(QStringLiteral("DOC File (*.doc)")), QStringLiteral("*.doc")},
                {TranslateText(QStringLiteral("DOCX File (*.docx)")), QStringLiteral("*.docx")},
                any};
    }
    return {};
}

QFileDialog* createSaveDialog(QWidget* parent, SaveDialogKind kind)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(objectNameOf(kind));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSizeGripEnabled(true);
    const QList<SaveFilter> filters = saveDialogFilters(kind);
    dialog->setNameFilters(nameFilters(filters));
    dialog->selectNameFilter(filters.first().description);
    dialog->setDefaultSuffix(defaultExtensionOf(kind));
    followChosenType(dialog, filters, defaultExtensionOf(kind));
    return dialog;
}

QString askSaveFileName(QWidget* parent, SaveDialogKind kind)
{
    const std::unique_ptr<QFileDialog> dialog(createSaveDialog(parent, kind));
    SaveFolderMemory* memory = saveFolderMemoryOf(parent);
    openInRememberedFolder(dialog.get(), memory);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog->selectedFiles().first();
    if (memory)
        memory->rememberSaveFolder(QFileInfo(chosen).absolutePath());
    return chosen;
}

} // namespace scrivo
