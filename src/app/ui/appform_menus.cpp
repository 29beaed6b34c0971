// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, popup menus and dialogs.
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/helppart.h"
#include "app/ui/imageworkspace.h"
#include "app/ui/memoeditor.h"
#include "app/ui/menuitems.h"
#include "app/ui/recognitionmenus.h"
#include "app/ui/themeicons.h"
#include "common/core/translation.h"
#include "image/ui/imageview.h"
#include "text/core/personalwords.h"
#include "text/core/spellinglanguages.h"
#include "text/ui/editorcommands.h"
#include "text/ui/spellhighlighter.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace scrivo
{
QAction* TAppForm::addItem(QMenu* menu, const QString& name, const QString& caption,
                           const QString& imageName)
{
    return addNamedItem(menu, name, caption, imageName);
}

void TAppForm::createMenus()
{
    createFileMenu();
    createEditMenu();
    menuBar()->addMenu(m_image->menu());
    showKeyInCaption(m_image->pasteItem(), QKeySequence::Paste);
    createSettingsMenu();
    m_help = new HelpPart(*m_context, this, [this] { return confirmLeavingText(); });
    menuBar()->addMenu(m_help->menu());
}

void TAppForm::createFileMenu()
{
    QMenu* menu = namedMenu(this, QStringLiteral("File1"), TranslateText(QStringLiteral("File")));
    menuBar()->addMenu(menu);
    connect(addItem(menu, QStringLiteral("Clear1"), TranslateText(QStringLiteral("Clear"))),
            &QAction::triggered, this, &TAppForm::Clear1Click);
    menu->addSeparator();
    QAction* loadFile =
        addItem(menu, QStringLiteral("LoadImageFile1"),
                TranslateText(QStringLiteral("Load File...")), QStringLiteral("folder48"));
    loadFile->setShortcut(QKeySequence::Open);
    connect(loadFile, &QAction::triggered, this, &TAppForm::LoadImageFile1Click);
    connect(addItem(menu, QStringLiteral("ExtractPDFFiles1"),
                    TranslateText(QStringLiteral("Load Multiple Files..."))),
            &QAction::triggered, this, &TAppForm::ExtractPDFFiles1Click);
    menu->addSeparator();
    SaveasText2 =
        addItem(menu, QStringLiteral("SaveasText2"),
                TranslateText(QStringLiteral("Save as Text File...")), QStringLiteral("text"));
    SaveasPDF2 =
        addItem(menu, QStringLiteral("SaveasPDF2"),
                TranslateText(QStringLiteral("Save as PDF File...")), QStringLiteral("pdf48"));
    SaveasDOC2 = addItem(menu, QStringLiteral("SaveasDOC2"),
                         TranslateText(QStringLiteral("Save as Word Document...")),
                         QStringLiteral("word48"));
    for (QAction* item : {SaveasText2, SaveasPDF2, SaveasDOC2})
        item->setEnabled(false);
    m_run->documents().addItems(menu, QStringLiteral("SaveasSearchablePDF2"), SaveasDOC2);
    menu->addSeparator();
    connect(addItem(menu, QStringLiteral("Exit1"), TranslateText(QStringLiteral("Exit")),
                    QStringLiteral("exit")),
            &QAction::triggered, this, &TAppForm::Exit1Click);
}

void TAppForm::addDoubtfulWordItem(QMenu* menu)
{
    // One item for the Edit menu and the editor's popup menu, so F8 has a
    // single owner.
    NextDoubtfulWord1 = addItem(menu, QStringLiteral("NextDoubtfulWord1"),
                                TranslateText(QStringLiteral("Next Doubtful Word")));
    NextDoubtfulWord1->setShortcut(QKeySequence(Qt::Key_F8));
    connect(NextDoubtfulWord1, &QAction::triggered, this, [this] {
        if (!Memo1->nextDoubtfulWord())
            setStatusText(TranslateText(QStringLiteral("No doubtful words are marked.")));
    });
    connect(Memo1, &MemoEditor::doubtfulWordShown, Image1, &ImageView::setMarkedBox);
}

void TAppForm::createSettingsMenu()
{
    QMenu* menu =
        namedMenu(this, QStringLiteral("Settings1"), TranslateText(QStringLiteral("Settings")));
    menuBar()->addMenu(menu);
    AutomaticallyDownscaleLargeImages1 =
        addItem(menu, QStringLiteral("AutomaticallyDownscaleLargeImages1"),
                TranslateText(QStringLiteral("Automatically Downscale Large Images")));
    AutomaticallyDownscaleLargeImages1->setCheckable(true);
    connect(AutomaticallyDownscaleLargeImages1, &QAction::triggered, this,
            &TAppForm::AutomaticallyDownscaleLargeImages1Click);
    // A run reads the item's check mark (or settings::cleanUpPagesFrom); the
    // stored value is applied before the handler is connected, so applying
    // it never writes it back.
    CleanUpPagesAutomatically1 =
        addItem(menu, QStringLiteral("CleanUpPagesAutomatically1"),
                TranslateText(QStringLiteral("Clean Up Pages Automatically")));
    CleanUpPagesAutomatically1->setCheckable(true);
    CleanUpPagesAutomatically1->setChecked(
        settings::cleanUpPagesFrom(m_context->settingsValue(settings::kCleanUpPages)));
    connect(CleanUpPagesAutomatically1, &QAction::triggered, this, [this](bool checked) {
        m_context->setSettingsValue(settings::kCleanUpPages, settings::onOff(checked));
    });
    ShowErrorDetails1 = addItem(menu, QStringLiteral("ShowErrorDetails1"),
                                TranslateText(QStringLiteral("Show Error Details")));
    ShowErrorDetails1->setCheckable(true);
    connect(ShowErrorDetails1, &QAction::triggered, this, &TAppForm::ShowErrorDetails1Click);
    UseAllProcessorCores1 = addItem(menu, QStringLiteral("UseAllProcessorCores1"),
                                    TranslateText(QStringLiteral("Use All Processor Cores")));
    UseAllProcessorCores1->setCheckable(true);
    connect(UseAllProcessorCores1, &QAction::triggered, this,
            &TAppForm::UseAllProcessorCores1Click);
    CheckSpelling1 = addItem(menu, QStringLiteral("CheckSpelling1"),
                             TranslateText(QStringLiteral("Check Spelling")));
    CheckSpelling1->setCheckable(true);
    CheckSpelling1->setChecked(
        settings::isNotOff(m_context->settingsValue(settings::kCheckSpelling)));
    Memo1->spelling().setEnabled(CheckSpelling1->isChecked());
    connect(CheckSpelling1, &QAction::triggered, this, [this](bool checked) {
        Memo1->spelling().setEnabled(checked);
        m_context->setSettingsValue(settings::kCheckSpelling, settings::onOff(checked));
    });
    menu->addSeparator();

    m_recognition = new RecognitionMenus(*m_context, this, [this] { m_run->prepareSpareEngine(); });
    m_recognition->addMenus(menu);
    menu->addSeparator();

    connect(addItem(menu, QStringLiteral("RefreshScannerList1"),
                    TranslateText(QStringLiteral("Refresh Scanner List"))),
            &QAction::triggered, this, &TAppForm::RefreshScannerList1Click);
    menu->addSeparator();
    connect(addItem(menu, QStringLiteral("ResettoDefaults1"),
                    TranslateText(QStringLiteral("Reset to Defaults..."))),
            &QAction::triggered, this, &TAppForm::ResettoDefaults1Click);
}

void TAppForm::createPopupMenus()
{
    PopupMenu2 = namedMenu(this, QStringLiteral("PopupMenu2"), QString());
    connect(addItem(PopupMenu2, QStringLiteral("LoadMultipleFiles1"),
                    TranslateText(QStringLiteral("Load Multiple Files..."))),
            &QAction::triggered, this, &TAppForm::ExtractPDFFiles1Click);
    ButtonLoad->setMenu(PopupMenu2);

    PopupMenuSave = namedMenu(this, QStringLiteral("PopupMenuSave"), QString());
    const QList<QAction*> saveItems = {
        addItem(PopupMenuSave, QStringLiteral("SaveasText1"),
                TranslateText(QStringLiteral("Save as Text File...")), QStringLiteral("text")),
        addItem(PopupMenuSave, QStringLiteral("SaveasPDF1"),
                TranslateText(QStringLiteral("Save as PDF File...")), QStringLiteral("pdf48")),
        addItem(PopupMenuSave, QStringLiteral("SaveasDOC1"),
                TranslateText(QStringLiteral("Save as Word Document...")),
                QStringLiteral("word48"))};
    connectSaveCommands(saveItems, {SaveasText2, SaveasPDF2, SaveasDOC2});
    m_run->documents().addItems(PopupMenuSave, QStringLiteral("SaveasSearchablePDF1"),
                                saveItems[2]);

    PopupMenuScanners = namedMenu(this, QStringLiteral("PopupMenuScanners"), QString());

    PopupMenu1 = namedMenu(this, QStringLiteral("PopupMenu1"), QString());
    QAction* search =
        addItem(PopupMenu1, QStringLiteral("Search1"), TranslateText(QStringLiteral("Search")));
    PopupMenu1->addSeparator();
    connect(addItem(PopupMenu1, QStringLiteral("Cut1"), TranslateText(QStringLiteral("Cut"))),
            &QAction::triggered, Memo1, [memo = Memo1] { scrivo::Cut1Click(memo); });
    connect(addItem(PopupMenu1, QStringLiteral("Copy1"), TranslateText(QStringLiteral("Copy"))),
            &QAction::triggered, Memo1, [memo = Memo1] { scrivo::Copy1Click(memo); });
    connect(addItem(PopupMenu1, QStringLiteral("Paste1"), TranslateText(QStringLiteral("Paste"))),
            &QAction::triggered, Memo1, [memo = Memo1] { scrivo::Paste1Click(memo); });
    connect(addItem(PopupMenu1, QStringLiteral("Delete1"), TranslateText(QStringLiteral("Delete"))),
            &QAction::triggered, Memo1, [memo = Memo1] { scrivo::Delete1Click(memo); });
    PopupMenu1->addSeparator();
    connect(addItem(PopupMenu1, QStringLiteral("SelectAll1"),
                    TranslateText(QStringLiteral("Select All"))),
            &QAction::triggered, Memo1, [memo = Memo1] { scrivo::SelectAll1Click(memo); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(NextDoubtfulWord1);
    PopupMenu1->addSeparator();
    m_run->documents().addItems(PopupMenu1, QStringLiteral("SaveasSearchablePDF3"), nullptr);
    connectSearchCommand(search);
    addUndoItems(PopupMenu1);
    Memo1->setContextMenu(PopupMenu1);
    setUpSpelling();

    setUpSaveShortcut();
}

// Dictionaries come from the data folder's "dictionaries" folder first, so a
// portable copy can carry its own; the personal word list lives beside the
// settings.
void TAppForm::setUpSpelling()
{
    SpellHighlighter& spelling = Memo1->spelling();
    spelling.configure(dictionaryFolders(m_context->dataFolder),
                       personalWordsPath(m_context->dataFolder));
    connect(&spelling, &SpellHighlighter::dictionaryMissing, this,
            &TAppForm::tellMissingDictionaries);
}

void TAppForm::tellMissingDictionaries(const QStringList& packages)
{
    QStringList untold;
    for (const QString& package : packages) {
        if (!m_toldDictionaryPackages.contains(package))
            untold << package;
    }
    if (untold.isEmpty())
        return;
    m_toldDictionaryPackages << untold;
    setStatusText(FormatText(
        TranslateText(QStringLiteral("No spelling dictionary for this language: install %s")),
        {untold.join(QStringLiteral(", "))}));
}

void TAppForm::createDialogs()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // No default suffix: it would turn a chosen picture named without a dot
    // into a name that does not exist.
}

} // namespace scrivo
