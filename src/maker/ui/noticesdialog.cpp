// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/ui/noticesdialog.h"

#include "common/core/translation.h"
#include "common/ui/buttonmenu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace scrivo
{
namespace
{

// Answers an empty string both when the file cannot be opened and when it is empty, so callers
// treat the two cases alike.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The page is created without a parent; addTab reparents it, so the dialog owns and deletes it.
QPlainTextEdit* textPage(const QString& name, const QString& text)
{
    auto* page = new QPlainTextEdit(text);
    page->setObjectName(name);
    page->setReadOnly(true);
    page->setLineWrapMode(QPlainTextEdit::NoWrap);
    page->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return page;
}

} // namespace

bool showNotices(QWidget* parent, const QString& licencesFolder)
{
    // An empty path would make QDir point at the working directory, so it is refused before any
    // reading.
    if (licencesFolder.isEmpty())
        return false;
    const QDir folder(licencesFolder);
    const QString notices = readText(folder.filePath(QStringLiteral("THIRD-PARTY-NOTICES.txt")));
    // Missing or empty notices mean false and no dialog, even when COPYING exists.
    if (notices.isEmpty())
        return false;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("NoticesDialog"));
    dialog.setWindowTitle(TranslateText(QStringLiteral("Acknowledgements")));
    auto* tabs = new QTabWidget(&dialog);
    tabs->addTab(textPage(QStringLiteral("NoticesText"), notices),
                 TranslateText(QStringLiteral("Libraries")));
    // The licence tab is optional: an unreadable or empty COPYING just leaves it out.
    const QString licence = readText(folder.filePath(QStringLiteral("COPYING")));
    if (!licence.isEmpty())
        tabs->addTab(textPage(QStringLiteral("LicenceText"), licence),
                     TranslateText(QStringLiteral("Licence")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close maps to the reject role, so the button, Escape and the title-bar close all end exec
    // the same way.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    dialog.resize(ScaleDimension(&dialog, 640), ScaleDimension(&dialog, 480));
    // The dialog lives on the stack and exec blocks until it closes; true is returned however it
    // was closed.
    dialog.exec();
    return true;
}

} // namespace scrivo
