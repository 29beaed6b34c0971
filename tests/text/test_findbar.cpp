// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/editorsearch.h"
#include "text/ui/findbar.h"
#include "text/ui/savedialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <memory>

namespace scrivo
{
namespace
{

// Runs EditorSearch on a bare editor whose text mixes case, a match inside a word (scatter) and
// non-ASCII words, so each option has something to skip.
class EditorSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_memo.setUtf8(true);
        m_memo.setText(QStringLiteral("Cat scatter cat\nCATALOG cat größe Größe"));
    }
    // The selection after moving the caret to (line, index) and searching.
    QString findFrom(int line, int index, const QString& text, FindOptions options,
                     bool forward = true)
    {
        m_memo.setCursorPosition(line, index);
        if (!m_search.findNext(text, options, forward))
            return QStringLiteral("<none>");
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        m_memo.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        return QStringLiteral("%1:%2 %3").arg(lineFrom).arg(indexFrom).arg(m_memo.selectedText());
    }

    QsciScintilla m_memo;
    EditorSearch m_search{&m_memo};
};

TEST_F(EditorSearchTest, FindsTheNextMatchWithTheChosenOptionsAndGoesRound)
{
    // The four option sets cover every pairing of the two flags.
    const FindOptions plain;
    const FindOptions matchCase{true, false};
    const FindOptions wholeWord{false, true};
    const FindOptions both{true, true};
    const struct {
        int line, index;
        const char* text;
        FindOptions options;
        bool forward;
        const char* selected;
    } cases[] = {
        {0, 0, "cat", plain, true, "0:0 Cat"},
        {0, 1, "cat", plain, true, "0:5 cat"}, // inside "scatter"
        {0, 1, "cat", wholeWord, true, "0:12 cat"},
        {0, 1, "cat", matchCase, true, "0:5 cat"},
        {1, 0, "Cat", matchCase, true, "0:0 Cat"}, // round the end
        {1, 0, "cat", both, true, "1:8 cat"},
        {1, 0, "cat", plain, true, "1:0 CAT"},
        {0, 12, "cat", plain, false, "0:5 cat"},
        {0, 0, "cat", wholeWord, false, "1:8 cat"}, // round the start
        {0, 0, "GRÖSSE", plain, true, "<none>"},
        {0, 0, "größe", plain, true, "1:12 größe"},
        {1, 13, "größe", matchCase, true, "1:12 größe"},
        {0, 0, "dog", plain, true, "<none>"},
        {0, 0, "", plain, true, "<none>"},
    };
    // Traces: from 1:0 with both flags, CATALOG and CAT are skipped, so the match is the whole
    // word at 1:8; going back from 0:12, the nearest match is inside scatter at 0:5; GRÖSSE finds
    // nothing, so a plain search does not fold ß to SS; an empty search text finds nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(findFrom(c.line, c.index, QString::fromUtf8(c.text), c.options, c.forward)
                      .toStdString(),
                  c.selected)
            << c.text << " from " << c.line << ":" << c.index;
    }
}

TEST_F(EditorSearchTest, ReplaceTakesTheSelectedMatchThenSelectsTheNext)
{
    const FindOptions wholeWord{false, true};
    // The caret is at the start with nothing selected, and whole word without match case takes
    // "Cat" at 0:0 as the first match.
    m_memo.setCursorPosition(0, 0);
    // Nothing selected yet: the first press only finds.
    EXPECT_TRUE(m_search.replaceNext(QStringLiteral("cat"), QStringLiteral("dog"), wholeWord));
    EXPECT_EQ(m_memo.selectedText(), QStringLiteral("Cat"));
    // The second press replaces the selected Cat, skips the cat inside scatter and selects the
    // whole word at 0:12.
    EXPECT_TRUE(m_search.replaceNext(QStringLiteral("cat"), QStringLiteral("dog"), wholeWord));
    EXPECT_EQ(m_memo.text(), QStringLiteral("dog scatter cat\nCATALOG cat größe Größe"));
    EXPECT_EQ(m_memo.selectedText(), QStringLiteral("cat"));
    // A selection that is no match is not replaced.
    m_memo.setSelection(0, 4, 0, 7);
    EXPECT_TRUE(m_search.replaceNext(QStringLiteral("cat"), QStringLiteral("dog"), wholeWord));
    EXPECT_EQ(m_memo.text(), QStringLiteral("dog scatter cat\nCATALOG cat größe Größe"));
}

TEST_F(EditorSearchTest, ReplaceAllIsOneEditAndDoesNotSearchItsOwnReplacements)
{
    const struct {
        const char* text;
        const char* replacement;
        FindOptions options;
        int count;
        const char* result;
    } cases[] = {
        {"cat",
         "cat cat",
         {false, true},
         3,
         "cat cat scatter cat cat\nCATALOG cat cat größe Größe"},
        {"größe", "Maß", {false, false}, 2, "Cat scatter cat\nCATALOG cat Maß Maß"},
        {"cat", "", {true, false}, 3, "Cat ster \nCATALOG  größe Größe"},
        {"dog", "x", {}, 0, "Cat scatter cat\nCATALOG cat größe Größe"},
    };
    for (const auto& c : cases) {
        // SetUp puts the text back for each case, and emptying the undo buffer makes the one undo
        // below reach back only to that text.
        SetUp();
        m_memo.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        const QString before = m_memo.text();
        // Traces: whole-word "cat" matches Cat, cat and cat but not CATALOG (3), and the inserted
        // "cat cat" is not searched again; plain "größe" also matches Größe (2); case-sensitive
        // "cat" takes scatter's cat and both lower-case words (3).
        EXPECT_EQ(m_search.replaceAll(QString::fromUtf8(c.text), QString::fromUtf8(c.replacement),
                                      c.options),
                  c.count)
            << c.text;
        EXPECT_EQ(m_memo.text().toStdString(), c.result);
        m_memo.undo();
        EXPECT_EQ(m_memo.text(), before) << "one undo takes all back: " << c.text;
    }
}

TEST_F(EditorSearchTest, AReadOnlyEditorIsSearchedButNotChanged)
{
    m_memo.setReadOnly(true);
    EXPECT_EQ(m_search.replaceAll(QStringLiteral("cat"), QStringLiteral("dog"), {}), 0);
    // The search succeeds in a read-only editor because it only moves the selection.
    EXPECT_TRUE(m_search.findNext(QStringLiteral("cat"), {}));
    EXPECT_FALSE(m_memo.text().contains(QStringLiteral("dog")));
}

// The bar as the user meets it: keys in its fields, its check boxes.
class FindBarTest : public ::testing::Test
{
protected:
    // The page must be shown and active so that focus checks and key clicks reach the bar; the
    // assertion stops the test if it never becomes active.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_page);
        m_memo = new QsciScintilla(&m_page);
        m_memo->setUtf8(true);
        m_memo->setText(QStringLiteral("one Two two\nthree two"));
        m_bar = new FindBar(m_memo, &m_page);
        layout->addWidget(m_memo);
        layout->addWidget(m_bar);
        m_page.show();
        m_page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_page));
    }
    // Finds a bar widget by object name; a missing one records a failure naming it and still
    // returns null.
    template <typename T> T* part(const char* name) const
    {
        T* found = m_bar->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QWidget m_page;
    QsciScintilla* m_memo = nullptr;
    FindBar* m_bar = nullptr;
};

TEST_F(FindBarTest, EnterFindsShiftEnterGoesBackEscapeReturnsToTheEditor)
{
    m_memo->setSelection(0, 4, 0, 7);
    m_bar->showFind();
    ASSERT_TRUE(m_bar->isVisible());
    auto* find = part<QLineEdit>("EditFind");
    EXPECT_EQ(find->text(), QStringLiteral("Two")); // the selection
    EXPECT_FALSE(part<QLineEdit>("EditReplace")->isVisible());
    EXPECT_TRUE(find->hasFocus());

    part<QCheckBox>("CheckMatchCase")->setChecked(false);
    // Without match case, Return goes forward from the selected Two to the next two, and
    // Shift+Return comes back to Two.
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(m_memo->selectedText(), QStringLiteral("two"));
    QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_memo->selectedText(), QStringLiteral("Two"));

    part<QCheckBox>("CheckMatchCase")->setChecked(true);
    // With match case on, "TWO" matches nothing and the result text reports it.
    find->setText(QStringLiteral("TWO"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(m_bar->resultText(), QStringLiteral("Not found"));

    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(m_bar->isVisible());
    EXPECT_TRUE(m_memo->hasFocus());
}

TEST_F(FindBarTest, ReplaceRowReplacesOneOrAllAndCountsThem)
{
    m_bar->showReplace();
    part<QLineEdit>("EditFind")->setText(QStringLiteral("two"));
    auto* replacement = part<QLineEdit>("EditReplace");
    ASSERT_TRUE(replacement->isVisible());
    replacement->setText(QStringLiteral("2"));
    part<QCheckBox>("CheckWholeWord")->setChecked(true);
    part<QCheckBox>("CheckMatchCase")->setChecked(true);
    m_memo->setCursorPosition(0, 0);
    QTest::keyClick(replacement, Qt::Key_Return); // finds the first
    QTest::keyClick(replacement, Qt::Key_Return); // replaces it, finds the next
    EXPECT_EQ(m_memo->text(), QStringLiteral("one Two 2\nthree two"));
    // Without match case, Replace All takes the remaining whole words Two and two, and the bar
    // counts both.
    part<QCheckBox>("CheckMatchCase")->setChecked(false);
    part<QPushButton>("ButtonReplaceAll")->click();
    EXPECT_EQ(m_memo->text(), QStringLiteral("one 2 2\nthree 2"));
    EXPECT_EQ(m_bar->resultText(), QStringLiteral("Replaced: 2"));
}

// A window that remembers the save folder, as the main window does.
class RememberingWindow : public QWidget, public SaveFolderMemory
{
public:
    QString lastSaveFolder() const override { return folder; }
    void rememberSaveFolder(const QString& chosen) override { folder = chosen; }
    QString folder;
};

TEST(SaveFolder, TheSaveDialogsOpenInTheFolderOfTheLastSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("letters")));
    // canonicalPath resolves links, so comparisons hold where the temporary folder is reached
    // through a symbolic link.
    const QString letters = QDir(dir.filePath(QStringLiteral("letters"))).canonicalPath();
    RememberingWindow window;
    auto* child = new QWidget(&window); // dialogs are asked for from inside the window
    QString openedIn;
    // Queues a zero-delay timer that fires once the modal dialog's own event loop runs: it records
    // the folder the dialog opened in, then picks file or, when file is empty, cancels.
    const auto answer = [&](const QString& file) {
        QTimer::singleShot(0, [&openedIn, file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            openedIn = QDir(dialog->directory().absolutePath()).canonicalPath();
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(file);
            // Calling accept through QDialog still runs the file dialog's own accept, as accept is
            // virtual.
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    answer(letters + QStringLiteral("/a.txt"));
    // askSaveFileName blocks in the dialog until the queued answer runs; the chosen file's folder
    // is then stored in the window that child belongs to.
    EXPECT_EQ(askSaveFileName(child, SaveDialogKind::Text), letters + QStringLiteral("/a.txt"));
    EXPECT_EQ(window.folder, letters);

    // Every kind opens there; a cancelled dialog forgets nothing.
    for (SaveDialogKind kind : {SaveDialogKind::Pdf, SaveDialogKind::Word}) {
        answer(QString());
        EXPECT_TRUE(askSaveFileName(child, kind).isEmpty());
        EXPECT_EQ(openedIn, letters);
        EXPECT_EQ(window.folder, letters);
    }

    // A folder that has gone leaves the dialog's own start folder.
    window.folder = dir.filePath(QStringLiteral("gone"));
    answer(QString());
    askSaveFileName(child, SaveDialogKind::Text);
    // The dialog opens somewhere other than the missing folder; which folder that is, is not
    // checked.
    EXPECT_NE(openedIn, window.folder);
}

} // namespace
} // namespace scrivo
