// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard habits and window memory of the main window.
#include "app/core/settingkeys.h"
#include "app/core/windowsize.h"
#include "app/ui/memoeditor.h"
#include "batch/ui/pdfform.h"
#include "common/core/menumnemonics.h"
#include "common/core/translation.h"
#include "common/ui/buttonmenu.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace scrivo;
using namespace scrivo::test;
using namespace Qt::StringLiterals;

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

// Ctrl+S is what its item says, "Save as Text File...", whatever format
// was saved last (it once moved to the format saved last, and after a
// searchable PDF offered a PDF under the text's key).
TEST_F(KeysTest, CtrlSSavesTheTextWhateverWasSavedLast)
{
    showTextTab(QStringLiteral("text"));
    for (const char* name : {"SaveasText2", "SaveasPDF2", "SaveasDOC2"})
        action(QLatin1String(name))->setEnabled(true);
    const QKeySequence save(QKeySequence::Save);
    const auto keyedOnTextOnly = [&](const char* used) {
        for (const char* item : {"SaveasText2", "SaveasPDF2", "SaveasDOC2", "SaveasSearchablePDF2"})
            EXPECT_EQ(action(QLatin1String(item))->shortcut() == save,
                      qstrcmp(item, "SaveasText2") == 0)
                << used << " " << item;
    };
    keyedOnTextOnly("nothing");
    for (const char* used : {"SaveasPDF1", "SaveasDOC2", "SaveasPDF2"}) {
        cancelNextDialog();
        action(QLatin1String(used))->trigger();
        keyedOnTextOnly(used);
    }
    // The searchable PDF's items, which the window adds to the text's menus
    // (with nothing recognised, no dialog opens).
    action(QStringLiteral("SaveasSearchablePDF3"))->setEnabled(true);
    action(QStringLiteral("SaveasSearchablePDF3"))->trigger();
    keyedOnTextOnly("SaveasSearchablePDF3");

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
    EXPECT_EQ(dialogName, QStringLiteral("SaveDialog1"));
}

TEST_F(KeysTest, TheMainWindowComesBackWhereItWasClosed)
{
    window->setGeometry(QRect(QPoint(40, 30), QSize(720, 450)));
    const QRect place = window->geometry(); // within the window's smallest size
    window->close();
    EXPECT_FALSE(setting(settings::kMainWindowGeometry).isEmpty());
    createWindow();
    EXPECT_EQ(window->geometry(), place);

    // A place that cannot be read counts as none: the first start's size.
    const QSize defaultSize = firstWindowSize(
        window->screen()->availableGeometry().size(),
        QSize(ScaleDimension(window.get(), 680), ScaleDimension(window.get(), 419)));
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

TEST(MenuMnemonics, EachCaptionGetsAFreeLetterOfItsOwn)
{
    const struct {
        QStringList captions;
        QStringList expected;
    } cases[] = {
        // Word-initial letters first, case ignored, then any free letter.
        {{u"File"_s, u"find"_s, u"Format"_s}, {u"&File"_s, u"f&ind"_s, u"F&ormat"_s}},
        {{u"Save as Text"_s, u"Save as PDF"_s, u"Exit"_s},
         {u"&Save as Text"_s, u"Save &as PDF"_s, u"&Exit"_s}},
        // A translator's mark is kept unless an earlier item has its letter.
        {{u"E&xit"_s, u"&Edit"_s, u"&Exit"_s}, {u"E&xit"_s, u"&Edit"_s, u"Ex&it"_s}},
        // Literal ampersands, the key after a tab, no letter at all.
        {{u"Black && White"_s, u"Paste\tCtrl+V"_s, u"Paste Image"_s, u"..."_s},
         {u"&Black && White"_s, u"&Paste\tCtrl+V"_s, u"Paste &Image"_s, u"..."_s}},
        {{u"A & B"_s}, {u"&A && B"_s}},
        // Letters beyond ASCII; a name without a free letter shares its first.
        {{u"Öffnen"_s, u"Ö"_s}, {u"&Öffnen"_s, u"&Ö"_s}},
        {{u""_s}, {u""_s}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withMnemonics(c.captions), c.expected) << c.captions.join(u'|').toStdString();
        // Choosing again changes nothing.
        EXPECT_EQ(withMnemonics(c.expected), c.expected) << c.captions.join(u'|').toStdString();
    }
    EXPECT_EQ(mnemonicOf(u"F&ormat"_s), QChar(u'O'));
    EXPECT_EQ(mnemonicOf(u"Black && White"_s), QChar());
}

// Alt+letter reaches every menu of the bar and every item of an open menu,
// in each shipped interface language.
class MenuMnemonicsTest : public WindowTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // Every shown item has a key; keys are unique unless the menu has more
    // items than letters (a list of names, where a key steps through them).
    static void expectOwnKeys(const QList<QAction*>& items, const QString& where)
    {
        QList<QAction*> shown;
        for (QAction* item : items)
            if (!item->isSeparator() && item->isVisible() && !item->text().isEmpty())
                shown.append(item);
        QMap<QChar, QString> seen;
        for (QAction* item : shown) {
            const QChar key = mnemonicOf(item->text());
            EXPECT_FALSE(key.isNull()) << where.toStdString() << ": " << item->text().toStdString();
            if (key.isNull() || shown.size() > 26)
                continue;
            EXPECT_FALSE(seen.contains(key))
                << where.toStdString() << ": " << item->text().toStdString() << " and "
                << seen.value(key).toStdString();
            seen.insert(key, item->text());
        }
    }
};

TEST_P(MenuMnemonicsTest, EveryMenuAndItemHasItsOwnAltKey)
{
    createWindowInLanguage(QLatin1String(GetParam()));
    // The batch window's menus too.
    ASSERT_NE(window->openBatchWindow(), nullptr);
    expectOwnKeys(window->menuBar()->actions(), u"menu bar"_s);
    EXPECT_EQ(mnemonicOf(window->menuBar()->actions().constFirst()->text()),
              TranslateText(u"File"_s).at(0).toUpper());
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        menu->popup(QPoint());
        expectOwnKeys(menu->actions(), menu->objectName() + u' ' + menu->title());
        menu->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, MenuMnemonicsTest,
                         ::testing::Values("en_US", "de_DE", "fr_FR", "es_ES"));

TEST_F(KeysTest, AltFOpensTheFileMenu)
{
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    auto* file = child<QMenu>(QStringLiteral("File1"));
    EXPECT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000));
    file->hide();
}
