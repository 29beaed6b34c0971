// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard habits and window memory of the main window.
#include "app/core/settingkeys.h"
#include "app/ui/memoeditor.h"
#include "batch/ui/pdfform.h"
#include "common/ui/buttonmenu.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

// The key a menu item shows: its shortcut, or the part of its caption after
// a tab for keys the window's key preview owns.
QString shownKey(const QAction* item)
{
    const int tab = item->text().indexOf(u'\t');
    return tab >= 0 ? item->text().mid(tab + 1)
                    : item->shortcut().toString(QKeySequence::NativeText);
}

class KeysTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        activate();
    }
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    MemoEditor* editor() const { return child<MemoEditor>(QStringLiteral("Memo1")); }
    void showTextTab(const QString& text)
    {
        editor()->replaceText(text);
        pages()->setTabVisible(1, true);
        pages()->setCurrentIndex(1);
    }
    QWidget* findBar() const { return child<QWidget>(QStringLiteral("FindBar")); }
    // Answers the next modal file dialog by cancelling it.
    static void cancelNextDialog()
    {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
    }
};

TEST_F(KeysTest, TheMenusShowTheirKeys)
{
    const struct {
        const char* item;
        QKeySequence key;
    } cases[] = {
        {"LoadImageFile1", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"SaveasText2", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"LoadClipboardImage2", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Undo1", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Redo1", QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"Find1", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"Replace1", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"Help2", QKeySequence(Qt::Key_F1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownKey(action(QLatin1String(c.item))), c.key.toString(QKeySequence::NativeText))
            << c.item;
    // Undo and Redo head the editor's popup menu, after the spelling items
    // that show only over a misspelt word.
    const QList<QAction*> popup = child<QMenu>(QStringLiteral("PopupMenu1"))->actions();
    const qsizetype undo = popup.indexOf(action(QStringLiteral("Undo1")));
    ASSERT_GE(undo, 0);
    ASSERT_LT(undo + 1, popup.size());
    EXPECT_EQ(popup[undo + 1], action(QStringLiteral("Redo1")));
    for (qsizetype i = 0; i < undo; ++i)
        EXPECT_TRUE(popup[i]->isSeparator() || !popup[i]->isVisible())
            << popup[i]->objectName().toStdString();
}

// The editor takes Ctrl+Z itself; the Edit menu's item must not undo a
// second time. Elsewhere on the TEXT tab the item does the undo; on the
// IMAGE tab the key leaves the hidden text alone.
TEST_F(KeysTest, UndoAndRedoActOnceWhereverTheFocusIs)
{
    showTextTab(QStringLiteral("first"));
    editor()->replaceText(QStringLiteral("second"));
    editor()->replaceText(QStringLiteral("third"));
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->text(), QStringLiteral("second"));

    QWidget* tabs = pages()->tabBar();
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->text(), QStringLiteral("first"));
    QTest::keyClick(tabs, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor()->text(), QStringLiteral("second"));

    pages()->setCurrentIndex(0);
    QWidget* load = toolButton(QStringLiteral("ButtonLoad"));
    load->setFocus();
    QTest::keyClick(load, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->text(), QStringLiteral("second"));
}

TEST_F(KeysTest, CtrlFAndCtrlHOpenTheBarOnTheTextTab)
{
    // No text shown yet: nothing to search.
    QWidget* load = toolButton(QStringLiteral("ButtonLoad"));
    load->setFocus();
    QTest::keyClick(load, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(findBar()->isVisible());

    showTextTab(QStringLiteral("alpha beta\nbeta"));
    pages()->setCurrentIndex(0);
    load->setFocus();
    QTest::keyClick(load, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(pages()->currentIndex(), 1);
    ASSERT_TRUE(findBar()->isVisible());
    auto* find = child<QLineEdit>(QStringLiteral("EditFind"));
    auto* replace = child<QLineEdit>(QStringLiteral("EditReplace"));
    EXPECT_FALSE(replace->isVisible());
    QTest::keyClicks(find, QStringLiteral("beta"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(editor()->selectedText(), QStringLiteral("beta"));

    // From the editor itself, with the focus in it.
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(replace->isVisible());
    EXPECT_TRUE(find->hasFocus());
    EXPECT_EQ(find->text(), QStringLiteral("beta")); // the selection
    replace->setText(QStringLiteral("gamma"));
    child<QPushButton>(QStringLiteral("ButtonReplaceAll"))->click();
    EXPECT_EQ(editor()->text(), QStringLiteral("alpha gamma\ngamma"));
    // One undo takes the whole replacement back.
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->text(), QStringLiteral("alpha beta\nbeta"));
}

TEST_F(KeysTest, CtrlOOpensTheFileDialog)
{
    QWidget* load = toolButton(QStringLiteral("ButtonLoad"));
    load->setFocus();
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->objectName() == QStringLiteral("OpenDialog1");
            dialog->reject();
        }
    });
    QTest::keyClick(load, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(opened);
}

// Ctrl+S saves in the format saved last: the key moves to that item.
TEST_F(KeysTest, CtrlSFollowsTheLastSaveFormat)
{
    showTextTab(QStringLiteral("text"));
    for (const char* name : {"SaveasText2", "SaveasPDF2", "SaveasDOC2"})
        action(QLatin1String(name))->setEnabled(true);
    const QKeySequence save(QKeySequence::Save);
    EXPECT_EQ(action(QStringLiteral("SaveasText2"))->shortcut(), save);

    const struct {
        const char* used;
        const char* keyed;
    } cases[] = {
        {"SaveasPDF1", "SaveasPDF2"}, {"SaveasDOC2", "SaveasDOC2"}, {"SaveasText1", "SaveasText2"}};
    for (const auto& c : cases) {
        cancelNextDialog();
        action(QLatin1String(c.used))->trigger();
        for (const char* item : {"SaveasText2", "SaveasPDF2", "SaveasDOC2"})
            EXPECT_EQ(action(QLatin1String(item))->shortcut() == save, qstrcmp(item, c.keyed) == 0)
                << c.used << " " << item;
    }

    // The searchable PDF's items, which the window adds to the text's menus,
    // take the key along too (with nothing recognised, no dialog opens).
    action(QStringLiteral("SaveasSearchablePDF3"))->setEnabled(true);
    action(QStringLiteral("SaveasSearchablePDF3"))->trigger();
    EXPECT_EQ(action(QStringLiteral("SaveasSearchablePDF2"))->shortcut(), save);
    EXPECT_TRUE(action(QStringLiteral("SaveasText2"))->shortcut().isEmpty());

    cancelNextDialog();
    action(QStringLiteral("SaveasPDF2"))->trigger();
    EXPECT_EQ(action(QStringLiteral("SaveasPDF2"))->shortcut(), save);
    activate(); // the dialogs took the activation away
    QString dialogName;
    QTimer::singleShot(0, [&dialogName] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialogName = dialog->objectName();
            dialog->reject();
        }
    });
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogName, QStringLiteral("SaveDialogPDF"));
}

TEST_F(KeysTest, TheMainWindowComesBackWhereItWasClosed)
{
    window->setGeometry(QRect(QPoint(40, 30), QSize(720, 450)));
    const QRect place = window->geometry(); // within the window's smallest size
    window->close();
    EXPECT_FALSE(setting(settings::kMainWindowGeometry).isEmpty());
    createWindow();
    EXPECT_EQ(window->geometry(), place);

    const QSize defaultSize(ScaleDimension(window.get(), 680), ScaleDimension(window.get(), 419));
    for (const char* stored : {"not base64 at all!", "AAAA", "", "\xc3\xa9"}) {
        window->context().setSettingsValue(settings::kMainWindowGeometry,
                                           QString::fromUtf8(stored));
        window.reset();
        createWindow();
        EXPECT_EQ(window->size(), defaultSize) << stored;
    }
}

TEST_F(KeysTest, TheBatchWindowComesBackWhereItWasClosed)
{
    TFormPDF* first = window->openBatchWindow();
    const QRect place(QPoint(60, 50), QSize(430, 280));
    first->setGeometry(place);
    first->close();
    EXPECT_FALSE(setting(settings::kBatchWindowGeometry).isEmpty());
    TFormPDF* second = window->openBatchWindow();
    EXPECT_EQ(second->geometry(), place);
    second->close();
}

} // namespace
