// SPDX-License-Identifier: GPL-3.0-or-later
// Proofreading in the main window: the "Check Spelling" setting, the
// dictionary following the recognition language, and F8 through the
// engine's doubtful words with the picture beside them.
#include "app/ui/languagebar.h"
#include "app/ui/memoeditor.h"
#include "text/ui/doubtfulmarks.h"
#include "text/ui/spellhighlighter.h"
#include "text/ui/wordpreview.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace scrivo::test
{
namespace
{

// Fixture with the main window plus helpers to wait on the asynchronous spell checker, add
// recognition languages and build engine words with known boxes.
class ProofreadingTest : public WindowTest
{
protected:
    MemoEditor* memo() const { return child<MemoEditor>(QStringLiteral("Memo1")); }

    // Polls the condition every 10 ms, processing events between checks, for up to 30 s. It
    // returns false only when the deadline passes with the condition still false.
    bool waitFor(const std::function<bool()>& condition)
    {
        QDeadlineTimer deadline(30000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    // Links name.traineddata in the bundled tessdata folder to the target of English.traineddata,
    // so the language bar lists a new language that needs no model of its own. The link must
    // succeed. The refresh makes the bar re-read the folder.
    void addLanguage(const QString& name)
    {
        const QString tessdata = exeDir() + QStringLiteral("/tesseract/tessdata/");
        ASSERT_TRUE(
            QFile::link(QFile::symLinkTarget(tessdata + QStringLiteral("English.traineddata")),
                        tessdata + name + QStringLiteral(".traineddata")));
        window->languageBar().refresh();
    }

    static RecognisedWord word(const QString& text, int line, int column, float confidence)
    {
        return RecognisedWord{text,
                              QRect(20 + column * 12, 20 + line * 30, int(text.size()) * 12, 20),
                              confidence, line, column};
    }
};

TEST_F(ProofreadingTest, CheckSpellingIsOnByDefaultAndStored)
{
    QAction* item = action(QStringLiteral("CheckSpelling1"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(memo()->spelling().isEnabled());
    item->trigger();
    EXPECT_FALSE(memo()->spelling().isEnabled());
    // Switching the item off stores "OFF", and a newly created window reads that value back as
    // both an unchecked item and a disabled highlighter.
    EXPECT_EQ(setting(QStringLiteral("CheckSpelling")), QStringLiteral("OFF"));
    createWindow();
    EXPECT_FALSE(action(QStringLiteral("CheckSpelling1"))->isChecked());
    EXPECT_FALSE(memo()->spelling().isEnabled());
}

// English is checked with both its variants where both are installed.
TEST_F(ProofreadingTest, DictionaryFollowsTheRecognitionLanguage)
{
    // The test needs the German dictionary. English adds en_GB to en_US only where that dictionary
    // exists.
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/de_DE.dic")))
        GTEST_SKIP() << "hunspell-de-de is not installed";
    QStringList english{QStringLiteral("en_US")};
    if (QFile::exists(QStringLiteral("/usr/share/hunspell/en_GB.dic")))
        english << QStringLiteral("en_GB");
    // Both lists are sorted before comparing, so the order in which dictionaries load does not
    // matter.
    const auto checkedWith = [this](QStringList codes) {
        QStringList now = memo()->spelling().dictionaryCodes();
        now.sort();
        codes.sort();
        return now == codes;
    };
    ASSERT_TRUE(waitFor([&] { return checkedWith(english); }));
    addLanguage(QStringLiteral("German"));
    auto* languages = child<QComboBox>(QStringLiteral("ComboBox1"));
    const int german = languages->findText(QStringLiteral("German"));
    ASSERT_GE(german, 0);
    // setCurrentIndex does not emit activated, which fires on user choice, so the signal is sent
    // by hand to make the window react.
    languages->setCurrentIndex(german);
    emit languages->activated(german);
    EXPECT_TRUE(waitFor([&] { return checkedWith({QStringLiteral("de_DE")}); }));
    // Once CheckBox1 is checked, the expected dictionaries are the English ones together with
    // de_DE.
    child<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(true);
    EXPECT_TRUE(
        waitFor([&] { return checkedWith(english + QStringList{QStringLiteral("de_DE")}); }));
}

TEST_F(ProofreadingTest, StatusBarNamesTheMissingDictionaryOnce)
{
    // The test needs the Italian dictionary to be missing, so it skips where it is installed.
    if (QFile::exists(QStringLiteral("/usr/share/hunspell/it_IT.dic")))
        GTEST_SKIP() << "hunspell-it is installed here";
    addLanguage(QStringLiteral("Italian"));
    auto* languages = child<QComboBox>(QStringLiteral("ComboBox1"));
    const int italian = languages->findText(QStringLiteral("Italian"));
    ASSERT_GE(italian, 0);
    languages->setCurrentIndex(italian);
    emit languages->activated(italian);
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("hunspell-it")));
    // After switching away, clearing and choosing Italian again, the status no longer names the
    // package. The message is given only once, and no dictionary is loaded.
    emit languages->activated(0);
    QCoreApplication::processEvents();
    window->Clear1Click();
    emit languages->activated(italian);
    EXPECT_FALSE(window->statusText().contains(QStringLiteral("hunspell-it")));
    EXPECT_TRUE(memo()->spelling().dictionaryCodes().isEmpty());
}

TEST_F(ProofreadingTest, F8WalksThroughDoubtfulWordsWithThePictureBeside)
{
    QImage picture(600, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    view()->setPicture(picture);
    memo()->replaceText(QStringLiteral("Tbe first line\nand a seoond one\n"));
    // Two of the three words are marked: "first", at 96 confidence, is not; the two
    // lower-confidence words are.
    EXPECT_EQ(memo()->markDoubtfulWords({word(QStringLiteral("Tbe"), 0, 0, 35),
                                         word(QStringLiteral("first"), 0, 4, 96),
                                         word(QStringLiteral("seoond"), 1, 6, 58)},
                                        picture),
              2);
    QAction* next = action(QStringLiteral("NextDoubtfulWord1"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_TRUE(child<QMenu>(QStringLiteral("Edit1"))->actions().contains(next));
    EXPECT_TRUE(child<QMenu>(QStringLiteral("PopupMenu1"))->actions().contains(next));

    // The walk runs on the text tab. The third F8 wraps from the last mark back to the first.
    pages()->setCurrentIndex(1);
    next->trigger();
    EXPECT_EQ(memo()->selectedText(), QStringLiteral("Tbe"));
    EXPECT_TRUE(memo()->wordPreview().isVisibleTo(memo()));
    // The marked box on the picture is the word's own box from the helper.
    EXPECT_EQ(view()->markedBox(), QRect(20, 20, 36, 20));
    next->trigger();
    EXPECT_EQ(memo()->selectedText(), QStringLiteral("seoond"));
    EXPECT_EQ(view()->markedBox(), QRect(92, 50, 72, 20));
    next->trigger();
    EXPECT_EQ(memo()->selectedText(), QStringLiteral("Tbe"));

    // Correcting the word takes its mark; the walk goes on with the rest.
    memo()->replaceSelectedText(QStringLiteral("The"));
    // Replacing the selected word removes its mark, leaving only "seoond" to walk to.
    EXPECT_EQ(memo()->doubtfulMarks().count(), 1);
    next->trigger();
    EXPECT_EQ(memo()->selectedText(), QStringLiteral("seoond"));

    // New text drops the remaining mark, so F8 reports that none are left.
    memo()->replaceText(QStringLiteral("new text"));
    next->trigger();
    EXPECT_EQ(window->statusText(), QStringLiteral("No doubtful words are marked."));
}

// "Ignore All" holds for the session: the next run's text, which replaces
// the editor's, does not bring the underline back.
TEST_F(ProofreadingTest, IgnoreAllOutlivesTheNextRun)
{
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_SKIP() << "hunspell-en-us is not installed";
    SpellHighlighter& spelling = memo()->spelling();
    ASSERT_TRUE(waitFor([&] { return !spelling.dictionaryCodes().isEmpty(); }));
    memo()->replaceText(QStringLiteral("Qwzx here"));
    ASSERT_TRUE(waitFor([&] { return spelling.isIdle() && spelling.hasUnderlines(); }));
    spelling.ignoreAll(QStringLiteral("Qwzx"));
    ASSERT_TRUE(waitFor([&] { return spelling.isIdle() && !spelling.hasUnderlines(); }));
    memo()->replaceText(QStringLiteral("Qwzx again, and Qwzx"));
    // The short wait gives the highlighter time to start on the new text, so the idle check that
    // follows is not met before the recheck has begun.
    QTest::qWait(20);
    ASSERT_TRUE(waitFor([&] { return spelling.isIdle(); }));
    EXPECT_FALSE(spelling.hasUnderlines());
}

// F8 tells the two kinds of marks apart: a page with only spelling
// underlines says what they are; a doubtful word says why it is one.
TEST_F(ProofreadingTest, F8SaysWhichKindOfMarkItWalks)
{
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_SKIP() << "hunspell-en-us is not installed";
    SpellHighlighter& spelling = memo()->spelling();
    ASSERT_TRUE(waitFor([&] { return !spelling.dictionaryCodes().isEmpty(); }));
    memo()->replaceText(QStringLiteral("Qwzx here and there"));
    ASSERT_TRUE(waitFor([&] { return spelling.isIdle() && spelling.hasUnderlines(); }));
    pages()->setCurrentIndex(1);
    QAction* next = action(QStringLiteral("NextDoubtfulWord1"));
    next->trigger();
    // With underlines but no doubtful marks, the status adds a mention of spelling to the "no
    // doubtful words" message.
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("No doubtful words are marked.")));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("spelling")))
        << window->statusText().toStdString();

    QImage picture(600, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    view()->setPicture(picture);
    // A confidence of 41.6 is shown rounded, as "42 %", in the status line.
    ASSERT_EQ(memo()->markDoubtfulWords({word(QStringLiteral("here"), 0, 5, 41.6f)}, picture), 1);
    next->trigger();
    EXPECT_EQ(memo()->selectedText(), QStringLiteral("here"));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("42 %")))
        << window->statusText().toStdString();
}

// A run marks the engine's doubtful words by itself, and F8 shows each on the
// whole picture even when only the selected region was read.
TEST_F(ProofreadingTest, ARunMarksItsDoubtfulWordsWhereTheyLieOnThePicture)
{
    // Triggering the item flips the downscale setting for the large picture opened below.
    action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->trigger();
    // Letters mixed with digits are no word, however sure the engine is.
    window->openPicture(renderPicture(file(QStringLiteral("codes.png")), {4000, 1000},
                                      {{QStringLiteral("OUTSIDE"), {40, 60}, 110},
                                       {QStringLiteral("Code K7Q4Z"), {620, 420}, 120}}));
    // The window is widened by the non-view width so that the view is exactly 800 pixels wide.
    // This fixes how the drag below maps onto the 4000-pixel picture.
    const int extra = window->width() - view()->width();
    window->resize(800 + extra, window->height());
    QCoreApplication::processEvents();
    ASSERT_EQ(view()->width(), 800);
    // The drag from (100, 50) to (400, 150) in view coordinates selects a region of the picture,
    // and the run reads only that region.
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(view(), QPoint(400, 150));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(400, 150));
    runRecognition();
    ASSERT_TRUE(editorText().contains(QStringLiteral("K7Q4Z"))) << editorText().toStdString();

    // The engine may doubt more than the code; F8 walks to it.
    for (int step = 0; step < 4 && memo()->selectedText() != QStringLiteral("K7Q4Z"); ++step)
        action(QStringLiteral("NextDoubtfulWord1"))->trigger();
    // Up to four F8 presses are allowed to pass other doubted words before reaching the code.
    ASSERT_EQ(memo()->selectedText(), QStringLiteral("K7Q4Z"));
    // The word starts about 1000 pixels right of the region's left edge
    // (500): its box is on the whole picture, not the region.
    const QRect box = view()->markedBox();
    // The bounds put the box near where the text was drawn on the whole picture (x 620, y 420),
    // not at a position counted from the region's corner.
    EXPECT_GT(box.left(), 800);
    EXPECT_LT(box.left(), 1500);
    EXPECT_GT(box.top(), 380);
    EXPECT_LT(box.bottom(), 620);
}

TEST_F(ProofreadingTest, PopupMenuHoldsTheSpellingItemsFirst)
{
    auto* popup = child<QMenu>(QStringLiteral("PopupMenu1"));
    const QList<QAction*> items = popup->actions();
    // The popup must hold at least 11 items. The first is the spelling suggestion; the add and
    // ignore items are children of the popup.
    ASSERT_GE(items.size(), 11);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("SpellingSuggestion1"));
    EXPECT_NE(popup->findChild<QAction*>(QStringLiteral("AddToDictionary1")), nullptr);
    EXPECT_NE(popup->findChild<QAction*>(QStringLiteral("IgnoreAll1")), nullptr);
}

} // namespace
} // namespace scrivo::test
