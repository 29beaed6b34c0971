// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, popup menus and dialogs.
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/helppart.h"
#include "app/ui/imageworkspace.h"
#include "app/ui/memoeditor.h"
#include "app/ui/menuitems.h"
#include "app/ui/recognitionmenus.h"
#include "app/ui/scanpart.h"
#include "app/ui/textworkspace.h"
#include "capture/ui/screencapture.h"
#include "common/core/translation.h"
#include "common/ui/themeicons.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace scrivo
{
namespace
{

// Keys the window's key preview handles (Paste Image's Ctrl+V) are shown in
// the caption only: a shortcut would fire besides the preview.
void showKeyInCaption(QAction* item, const QKeySequence& key)
{
    // Qt menus show the text after a tab in the shortcut column, so "Paste Image" is shown with
    // the platform's paste key (Ctrl+V on most desktops) beside it, while no shortcut is set on
    // the action.
    item->setText(item->text() + u'\t' + key.toString(QKeySequence::NativeText));
}

} // namespace

// Forwards to addNamedItem with the given menu; how name, caption and imageName end up on the
// action is decided there.
QAction* TAppForm::addItem(QMenu* menu, const QString& name, const QString& caption,
                           const QString& imageName)
{
    return addNamedItem(menu, name, caption, imageName);
}

// The menu bar order follows the addMenu calls: File, the text workspace's edit menu, the image
// menu, Settings, Help. m_text, m_image and m_run must already exist, since the File and Settings
// menus take actions from them.
void TAppForm::createMenus()
{
    // Must come before createFileMenu, which adds m_capture->fileItem() to the File menu.
    createScreenCapture();
    createFileMenu();
    menuBar()->addMenu(m_text->editMenu());
    menuBar()->addMenu(m_image->menu());
    // Only the caption changes; the key itself reaches the paste item through the window's key
    // preview.
    showKeyInCaption(m_image->pasteItem(), QKeySequence::Paste);
    createSettingsMenu();
    // The Help part asks the text workspace before the language chooser restarts the application,
    // so unsaved text can be kept or the restart refused.
    m_help = new HelpPart(*m_context, this, [this] { return m_text->confirmLeavingText(); });
    menuBar()->addMenu(m_help->menu());
}

void TAppForm::createFileMenu()
{
    // Created with the window as parent, then placed on the menu bar ahead of every other menu.
    QMenu* menu = namedMenu(this, QStringLiteral("File1"), TranslateText(QStringLiteral("File")));
    menuBar()->addMenu(menu);
    connect(addItem(menu, QStringLiteral("Clear1"), TranslateText(QStringLiteral("Clear"))),
            &QAction::triggered, this, &TAppForm::Clear1Click);
    menu->addSeparator();
    QAction* loadFile =
        addItem(menu, QStringLiteral("LoadImageFile1"),
                TranslateText(QStringLiteral("Load File...")), QStringLiteral("folder48"));
    // QKeySequence::Open is the platform's standard open key, Ctrl+O on most desktops.
    loadFile->setShortcut(QKeySequence::Open);
    connect(loadFile, &QAction::triggered, this, &TAppForm::LoadImageFile1Click);
    // Runs the same handler as the Load button's "Load Multiple Files..." item built in
    // createPopupMenus.
    connect(addItem(menu, QStringLiteral("ExtractPDFFiles1"),
                    TranslateText(QStringLiteral("Load Multiple Files..."))),
            &QAction::triggered, this, &TAppForm::ExtractPDFFiles1Click);
    menu->addAction(m_capture->fileItem());
    menu->addSeparator();
    // These actions belong to the text workspace; adding them here shares the same QAction
    // objects, so enabling or checking one shows in every menu that holds it.
    const QList<QAction*> saveItems = m_text->fileSaveItems();
    menu->addActions(saveItems);
    // Before the Word document.
    m_run->documents().addItems(menu, QStringLiteral("SaveasSearchablePDF2"), saveItems.last());
    menu->addSeparator();
    // Exit sits last, after its own separator.
    connect(addItem(menu, QStringLiteral("Exit1"), TranslateText(QStringLiteral("Exit")),
                    QStringLiteral("exit")),
            &QAction::triggered, this, &TAppForm::Exit1Click);
}

// Two of the check items below take their state from the stored settings here; the others get no
// initial check state in this method.
void TAppForm::createSettingsMenu()
{
    QMenu* menu =
        namedMenu(this, QStringLiteral("Settings1"), TranslateText(QStringLiteral("Settings")));
    menuBar()->addMenu(menu);
    AutomaticallyDownscaleLargeImages1 =
        addItem(menu, QStringLiteral("AutomaticallyDownscaleLargeImages1"),
                TranslateText(QStringLiteral("Automatically Downscale Large Images")));
    // Checkable, so each activation flips the mark before the handler runs.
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
        // Each user toggle writes the new state at once, as the text settings::onOff gives for
        // true or false.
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
    // The spelling item belongs to the text workspace, which handles it.
    menu->addAction(m_text->checkSpellingItem());
    // Applied before the handler is connected, as the clean-up above.
    QAction* wrap = addItem(menu, QStringLiteral("WrapLongLines1"),
                            TranslateText(QStringLiteral("Wrap Long Lines")));
    wrap->setCheckable(true);
    // Checked unless settings::isNotOff reads the stored value as off.
    wrap->setChecked(settings::isNotOff(m_context->settingsValue(settings::kWrapLongLines)));
    // Kept as a lambda so the start-up state and later toggles set the editor the same way: word
    // wrap when on, no wrapping when off.
    const auto applyWrap = [this](bool on) {
        Memo1->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    };
    // setChecked alone leaves the editor as it is, so the stored state is pushed to Memo1 once
    // here.
    applyWrap(wrap->isChecked());
    connect(wrap, &QAction::triggered, this, [this, applyWrap](bool checked) {
        applyWrap(checked);
        // The editor changes first, then the choice is stored for the next start.
        m_context->setSettingsValue(settings::kWrapLongLines, settings::onOff(checked));
    });
    // The screen capture's settings follow the editor options and come before the recognition
    // menus.
    addScreenCaptureSettings(menu);
    menu->addSeparator();

    // The callback reaches m_run only when RecognitionMenus calls it, so the run controller must
    // exist by then.
    m_recognition = new RecognitionMenus(*m_context, this, [this] { m_run->prepareSpareEngine(); });
    m_recognition->addMenus(menu);
    menu->addSeparator();

    // The scanner list refresh item belongs to the scan part.
    menu->addAction(m_scan->refreshItem());
    menu->addSeparator();
    connect(addItem(menu, QStringLiteral("ResettoDefaults1"),
                    TranslateText(QStringLiteral("Reset to Defaults..."))),
            &QAction::triggered, this, &TAppForm::ResettoDefaults1Click);
}

void TAppForm::createPopupMenus()
{
    // No title: the menu is only shown from the Load button.
    PopupMenu2 = namedMenu(this, QStringLiteral("PopupMenu2"), QString());
    connect(addItem(PopupMenu2, QStringLiteral("LoadMultipleFiles1"),
                    TranslateText(QStringLiteral("Load Multiple Files..."))),
            &QAction::triggered, this, &TAppForm::ExtractPDFFiles1Click);
    // The same capture action object can appear in several menus, so the menu and the button share
    // its state.
    PopupMenu2->addAction(m_capture->buttonItem());
    // Precondition: ButtonLoad already exists when this runs.
    ButtonLoad->setMenu(PopupMenu2);

    // The text's own save commands; other formats go before the Word document.
    m_run->documents().addItems(m_text->saveMenu(), QStringLiteral("SaveasSearchablePDF1"),
                                m_text->buttonSaveItems().last());
    // Unlike the other two calls, no anchor action is given for the editor's context menu.
    m_run->documents().addItems(m_text->popupMenu(), QStringLiteral("SaveasSearchablePDF3"),
                                nullptr);
}

// One dialog object, kept and reused for every open.
void TAppForm::createDialogs()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    // ExistingFile lets the user pick one file that already exists.
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // No default suffix: it would turn a chosen picture named without a dot
    // into a name that does not exist.
}

} // namespace scrivo
