// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's proofreading on a real QScintilla editor: underlines from the
// real dictionaries, the spelling items of the popup menu, the engine's
// doubtful words and the walk through them.
#include "common/core/error.h"
#include "tesseractwords.h"
#include "text/core/doubtfulwords.h"
#include "text/core/personalwords.h"
#include "text/ui/doubtfulmarks.h"
#include "text/ui/spellhighlighter.h"
#include "text/ui/spellingmenu.h"
#include "text/ui/wordpreview.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace scrivo;

namespace
{

// Tests that need real dictionaries look only in this system folder and skip when en_US or de_DE
// is not found there.
const QStringList kSystemFolders = {QStringLiteral("/usr/share/hunspell")};

bool dictionariesInstalled()
{
    return findDictionary(QStringLiteral("en_US"), kSystemFolders) &&
           findDictionary(QStringLiteral("de_DE"), kSystemFolders);
}

// The words an indicator covers, in order.
QStringList indicated(QsciScintilla& editor, int indicator)
{
    // Walks the document run by run: SCI_INDICATOREND gives the end of the run that holds
    // position, whether or not the indicator is set there, and SCI_INDICATORVALUEAT tells whether
    // that run carries it; positions are byte offsets.
    QStringList words;
    const long length = editor.length();
    long position = 0;
    while (position < length) {
        const long end = editor.SendScintilla(QsciScintilla::SCI_INDICATOREND, indicator, position);
        if (editor.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, indicator, position))
            words << QString::fromUtf8(editor.bytes(int(position), int(end))).remove(QChar(0));
        // When the end does not move past position there are no further runs, and the loop stops
        // instead of spinning.
        if (end <= position)
            break;
        position = end;
    }
    return words;
}

void insertAt(QsciScintilla& editor, long position, const QString& text)
{
    // The position is a byte offset into the UTF-8 document, so the text is converted to UTF-8 to
    // match it.
    editor.SendScintilla(QsciScintilla::SCI_INSERTTEXT, position, text.toUtf8().constData());
}

long positionOf(QsciScintilla& editor, const QString& word)
{
    // Gives the byte offset of the word's first occurrence by re-encoding the text before it; in
    // "The qu1ck brown fox\njumps över dogs\n", "dogs" is character 31 but byte 32 because ö takes
    // two bytes. If the word is absent, indexOf gives -1, left(-1) keeps the whole text, and the
    // result is the document's byte length.
    return long(editor.text().left(editor.text().indexOf(word)).toUtf8().size());
}

class SpellHighlighterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping comes first, so nothing is built when the dictionaries are missing.
        if (!dictionariesInstalled())
            GTEST_SKIP() << "hunspell-en-us and hunspell-de-de are not installed";
        ASSERT_TRUE(m_data.isValid());
        m_spelling = new SpellHighlighter(&m_editor);
        // The personal word file lives in the fixture's fresh temporary folder, so each test
        // starts with an empty personal list.
        m_spelling->configure(kSystemFolders, personalPath());
        // With UTF-8 on, Scintilla positions are UTF-8 byte offsets, which is what positionOf and
        // insertAt work in.
        m_editor.setUtf8(true);
        m_editor.resize(600, 300);
    }

    // personalWordsPath is given the folder path ending in a slash, the same form the other
    // callers use.
    QString personalPath() const { return personalWordsPath(m_data.path() + u'/'); }

    // Waits until the background checking has caught up.
    bool settle(SpellHighlighter& spelling)
    {
        // Polls for up to 30 seconds: processEvents lets the highlighter's pending work and its
        // results run, and the short wait spaces out the polls. On timeout it returns false, so
        // callers can assert on it rather than reading half-checked underlines.
        QDeadlineTimer deadline(30000);
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (spelling.isIdle())
                return true;
            QTest::qWait(5);
        } while (!deadline.hasExpired());
        return false;
    }
    QStringList underlined() { return indicated(m_editor, SpellHighlighter::kIndicator); }
    QStringList checkedText(const QString& text, const QStringList& languages)
    {
        // Languages are set before the text, so the underlines read afterwards come from a check
        // with those languages.
        m_spelling->setLanguages(languages);
        m_editor.setText(text);
        EXPECT_TRUE(settle(*m_spelling));
        return underlined();
    }

    QTemporaryDir m_data;
    QsciScintilla m_editor;
    SpellHighlighter* m_spelling = nullptr;
};

} // namespace

TEST_F(SpellHighlighterTest, UnderlinesMisspeltWordsWhenTextLandsAndWhileTyping)
{
    EXPECT_EQ(checkedText(QStringLiteral("This is a tset of speling.\nAll is well.\n"),
                          {QStringLiteral("English")}),
              (QStringList{QStringLiteral("tset"), QStringLiteral("speling")}));
    // Appending at the document's end goes after the final newline, so the typed words form a new
    // line that must be checked as it arrives.
    insertAt(m_editor, m_editor.length(), QStringLiteral("Typed wrnog"));
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_EQ(underlined(), (QStringList{QStringLiteral("tset"), QStringLiteral("speling"),
                                         QStringLiteral("wrnog")}));
    // Correcting a word takes its underline away.
    const long at = positionOf(m_editor, QStringLiteral("tset"));
    // "tset" is plain ASCII, so deleting 4 bytes from its start removes exactly that word before
    // "test" is inserted in its place.
    m_editor.SendScintilla(QsciScintilla::SCI_DELETERANGE, at, 4);
    insertAt(m_editor, at, QStringLiteral("test"));
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_EQ(underlined(), (QStringList{QStringLiteral("speling"), QStringLiteral("wrnog")}));
}

TEST_F(SpellHighlighterTest, LanguageChangeChecksAgain)
{
    // German words are underlined in English; switching languages below must recheck the same text
    // without setting it again.
    const QStringList english =
        checkedText(QStringLiteral("Die Straße ist schön"), {QStringLiteral("English")});
    EXPECT_TRUE(english.contains(QStringLiteral("Straße")));
    EXPECT_TRUE(english.contains(QStringLiteral("schön")));
    // The German check must leave de_DE as the only dictionary and no underline at all.
    m_spelling->setLanguages({QStringLiteral("German")});
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_EQ(m_spelling->dictionaryCodes(), QStringList{QStringLiteral("de_DE")});
    EXPECT_TRUE(underlined().isEmpty());
}

TEST_F(SpellHighlighterTest, MultilingualAcceptsWordsOfEveryLanguage)
{
    // Both dictionaries are consulted, so only the word neither knows stays underlined; "don’t"
    // with a curly apostrophe is accepted as well.
    EXPECT_EQ(checkedText(QStringLiteral("The Straße is schön, don\u2019t xqzt"),
                          {QStringLiteral("English"), QStringLiteral("German")}),
              QStringList{QStringLiteral("xqzt")});
}

TEST_F(SpellHighlighterTest, NoDictionaryUnderlinesNothingAndNamesThePackage)
{
    QTemporaryDir empty;
    // An empty folder holds no dictionary, so German cannot be checked.
    m_spelling->configure({empty.path()}, personalPath());
    QSignalSpy missing(m_spelling, &SpellHighlighter::dictionaryMissing);
    EXPECT_TRUE(checkedText(QStringLiteral("xqzt wrnog"), {QStringLiteral("German")}).isEmpty());
    // The signal fires once and carries the package names to install, here the German one.
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0][0].toStringList(), QStringList{QStringLiteral("hunspell-de-de")});
    // A language no dictionary exists for says nothing.
    m_spelling->setLanguages({QStringLiteral("Japanese")});
    EXPECT_EQ(missing.size(), 1);
}

TEST_F(SpellHighlighterTest, PersonalWordsSurviveARestart)
{
    checkedText(QStringLiteral("Scrivo reads tset"), {QStringLiteral("English")});
    // The word is written to the personal file in the fixture's folder; the second highlighter
    // below reads that same file on configure.
    m_spelling->addToDictionary(QStringLiteral("Scrivo"));
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_EQ(underlined(), QStringList{QStringLiteral("tset")});

    QsciScintilla second;
    SpellHighlighter restarted(&second);
    restarted.configure(kSystemFolders, personalPath());
    restarted.setLanguages({QStringLiteral("English")});
    second.setText(QStringLiteral("Scrivo reads tset"));
    ASSERT_TRUE(settle(restarted));
    EXPECT_EQ(indicated(second, SpellHighlighter::kIndicator), QStringList{QStringLiteral("tset")});
}

TEST_F(SpellHighlighterTest, AFailedWriteTakesNoWord)
{
    // The personal file is placed in a folder that does not exist, so writing it fails.
    m_spelling->configure(kSystemFolders, m_data.filePath(QStringLiteral("gone/words.txt")));
    checkedText(QStringLiteral("Scrivo"), {QStringLiteral("English")});
    // The failed write throws ScrivoError and must leave the word unknown.
    EXPECT_THROW(m_spelling->addToDictionary(QStringLiteral("Scrivo")), ScrivoError);
    // Ignoring an unrelated word does not hide Scrivo, which shows that the failed add kept
    // nothing.
    m_spelling->ignoreAll(QStringLiteral("other"));
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_EQ(underlined(), QStringList{QStringLiteral("Scrivo")});
}

// Ignored words stay ignored for the session, in the texts that replace
// this one too; a new session starts without them.
TEST_F(SpellHighlighterTest, IgnoreAllLastsForTheSession)
{
    checkedText(QStringLiteral("tset and tset"), {QStringLiteral("English")});
    // hasUnderlines must drop to false once the ignored word's two underlines are gone.
    EXPECT_TRUE(m_spelling->hasUnderlines());
    m_spelling->ignoreAll(QStringLiteral("tset"));
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_TRUE(underlined().isEmpty());
    EXPECT_FALSE(m_spelling->hasUnderlines());
    // Replacing the text in the same session keeps the word ignored.
    m_editor.setText(QStringLiteral("tset again"));
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_TRUE(underlined().isEmpty());

    // A new highlighter on the same personal file starts with no ignored words; "tset" was only
    // ignored and never added, so it is underlined again.
    QsciScintilla next;
    next.setUtf8(true);
    SpellHighlighter session(&next);
    session.configure(kSystemFolders, personalPath());
    session.setLanguages({QStringLiteral("English")});
    next.setText(QStringLiteral("tset"));
    ASSERT_TRUE(settle(session));
    EXPECT_EQ(indicated(next, SpellHighlighter::kIndicator), QStringList{QStringLiteral("tset")});
}

TEST_F(SpellHighlighterTest, CheckSpellingOffRemovesUnderlines)
{
    checkedText(QStringLiteral("tset"), {QStringLiteral("English")});
    m_spelling->setEnabled(false);
    // Turning checking off clears the underlines at once, with no settle; turning it back on needs
    // a full check before they return.
    EXPECT_TRUE(underlined().isEmpty());
    m_spelling->setEnabled(true);
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_EQ(underlined(), QStringList{QStringLiteral("tset")});
}

// English reads British and American forms alike; the popup menu's
// "English Spelling" narrows it to one variant.
TEST_F(SpellHighlighterTest, EnglishTakesBothVariantsUntilOneIsChosen)
{
    // The test is skipped when en_GB is absent, and also when findDictionary stands in another
    // English region for it.
    if (!findDictionary(QStringLiteral("en_GB"), kSystemFolders) ||
        findDictionary(QStringLiteral("en_GB"), kSystemFolders)->code != u"en_GB")
        GTEST_SKIP() << "hunspell-en-gb is not installed";
    const QString text = QStringLiteral("Fibres of labour, she apologised. Fibers of labor.");
    // With both variants, British and American spellings alike pass.
    EXPECT_TRUE(checkedText(text, {QStringLiteral("English")}).isEmpty());

    QMenu menu;
    // SpellingMenu is added to a menu that already has items; its object names carry the suffix
    // "1".
    menu.addAction(QStringLiteral("Cut"));
    SpellingMenu items(&m_editor, *m_spelling, &menu);
    // Preparing at position 0 shows the English submenu, with "both" as the checked choice.
    items.prepare(0);
    auto* american = menu.findChild<QAction*>(QStringLiteral("EnglishAmerican1"));
    ASSERT_NE(american, nullptr);
    EXPECT_TRUE(
        menu.findChild<QMenu*>(QStringLiteral("EnglishSpelling1"))->menuAction()->isVisible());
    EXPECT_TRUE(menu.findChild<QAction*>(QStringLiteral("EnglishBoth1"))->isChecked());
    // American only: the British spellings become underlined.
    american->trigger();
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_EQ(underlined(), (QStringList{QStringLiteral("Fibres"), QStringLiteral("labour"),
                                         QStringLiteral("apologised")}));
    // British only: the American ones pass, and en_GB is the sole dictionary.
    menu.findChild<QAction*>(QStringLiteral("EnglishBritish1"))->trigger();
    ASSERT_TRUE(settle(*m_spelling));
    const QStringList british = underlined();
    EXPECT_FALSE(british.contains(QStringLiteral("Fibres")));
    EXPECT_FALSE(british.contains(QStringLiteral("labour")));
    EXPECT_EQ(m_spelling->dictionaryCodes(), QStringList{QStringLiteral("en_GB")});

    // Another language has no English submenu.
    m_spelling->setLanguages({QStringLiteral("German")});
    // After switching to German, preparing again must hide the English submenu.
    items.prepare(0);
    EXPECT_FALSE(
        menu.findChild<QMenu*>(QStringLiteral("EnglishSpelling1"))->menuAction()->isVisible());
}

TEST(SpellingLanguages, EnglishFollowsTheLocaleAndTakesBothVariants)
{
    // Locales of countries that use British spelling lead with British, and every other locale,
    // including non-English ones, "C" and bare "en", leads with American; both variants stay on in
    // every case.
    const std::pair<const char*, EnglishVariant> cases[] = {
        {"en_US", EnglishVariant::American},      {"en_GB", EnglishVariant::British},
        {"en_AU.UTF-8", EnglishVariant::British}, {"en_IE@euro", EnglishVariant::British},
        {"en_PH", EnglishVariant::American},      {"de_DE", EnglishVariant::American},
        {"C", EnglishVariant::American},          {"en", EnglishVariant::American}};
    for (const auto& [locale, lead] : cases) {
        const EnglishSpelling english = englishSpellingForLocale(QLatin1String(locale));
        EXPECT_EQ(english.lead, lead) << locale;
        EXPECT_TRUE(english.bothVariants) << locale;
    }
    // Collects the dictionary codes that englishDictionaries returns, in order.
    const auto codes = [](const EnglishSpelling& english) {
        QStringList found;
        for (const SpellingLanguage& language : englishDictionaries(english))
            found << language.dictionaryCode;
        return found;
    };
    // The lead variant comes first: British with both gives en_GB then en_US, while American alone
    // gives en_US only.
    EXPECT_EQ(codes({EnglishVariant::British, true}),
              (QStringList{QStringLiteral("en_GB"), QStringLiteral("en_US")}));
    EXPECT_EQ(codes({EnglishVariant::American, false}), QStringList{QStringLiteral("en_US")});

    // A variant chosen alone and not installed is named; of both, the one
    // there stands in for the other.
    QTemporaryDir folder;
    // Two empty files under the en_US names are enough for the lookup to count the dictionary as
    // present.
    for (const char* name : {"en_US.aff", "en_US.dic"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList missing;
    // English with both variants finds one dictionary: the installed en_US stands in for the
    // missing en_GB, and nothing is reported missing.
    EXPECT_EQ(dictionariesFor({QStringLiteral("English")}, {folder.path()}, &missing).size(), 1u);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    // British chosen alone is not installed, so its package is named.
    dictionariesFor({QStringLiteral("English")}, {folder.path()}, &missing,
                    {EnglishVariant::British, false});
    EXPECT_EQ(missing, QStringList{QStringLiteral("hunspell-en-gb")});
}

TEST_F(SpellHighlighterTest, PopupMenuOffersSuggestionsAndReplaces)
{
    checkedText(QStringLiteral("I recieve mail"), {QStringLiteral("English")});
    QMenu menu;
    QAction* cut = menu.addAction(QStringLiteral("Cut"));
    SpellingMenu items(&m_editor, *m_spelling, &menu);
    // Cut is still the last action, so the spelling items go in before the menu's own items.
    EXPECT_EQ(menu.actions().last(), cut);
    const auto item = [&menu](const QString& name) { return menu.findChild<QAction*>(name); };

    // At a correctly spelt word the spelling items are hidden.
    items.prepare(positionOf(m_editor, QStringLiteral("mail")));
    EXPECT_FALSE(item(QStringLiteral("AddToDictionary1"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("SpellingSuggestion1"))->isVisible());

    // Two bytes into "recieve" is inside the misspelt word, so its items appear.
    items.prepare(positionOf(m_editor, QStringLiteral("recieve")) + 2);
    EXPECT_TRUE(item(QStringLiteral("AddToDictionary1"))->isVisible());
    EXPECT_TRUE(item(QStringLiteral("IgnoreAll1"))->isVisible());
    int shown = 0;
    QAction* receive = nullptr;
    // There are kSuggestions fixed slots; unused ones are hidden, and each slot's data holds its
    // replacement word.
    for (int i = 1; i <= SpellingMenu::kSuggestions; ++i) {
        QAction* suggestion = item(QStringLiteral("SpellingSuggestion%1").arg(i));
        shown += suggestion->isVisible();
        if (suggestion->data().toString() == QStringLiteral("receive"))
            receive = suggestion;
    }
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, 8);
    ASSERT_NE(receive, nullptr);
    // Triggering the suggestion replaces the whole word in the editor, after which no underline
    // remains.
    receive->trigger();
    EXPECT_EQ(m_editor.text(), QStringLiteral("I receive mail"));
    ASSERT_TRUE(settle(*m_spelling));
    EXPECT_TRUE(underlined().isEmpty());
}

namespace
{

RecognisedWord word(const QString& text, int line, int column, float confidence)
{
    return RecognisedWord{text, QRect(column * 10, line * 20, int(text.size()) * 10, 16),
                          confidence, line, column};
}

class DoubtfulMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_editor.setUtf8(true);
        m_editor.resize(600, 300);
        m_editor.setText(QStringLiteral("The qu1ck brown fox\njumps över dogs\n"));
        m_picture = QImage(400, 100, QImage::Format_RGB32);
        m_picture.fill(Qt::white);
        EXPECT_EQ(
            m_marks.mark(
                {word(QStringLiteral("The"), 0, 0, 96), word(QStringLiteral("qu1ck"), 0, 4, 41),
                 word(QStringLiteral("brown"), 0, 10, 93), word(QStringLiteral("jumps"), 1, 0, 55),
                 word(QStringLiteral("över"), 1, 6, 62), word(QStringLiteral("missing"), 1, 0, 10)},
                m_picture, 0, 80.0f),
            3);
    }
    QStringList marked() { return indicated(m_editor, DoubtfulMarks::kIndicator); }
    QString selected() { return m_editor.selectedText(); }

    QsciScintilla m_editor;
    // Declared after the editor, so it is built after the editor and destroyed before it.
    DoubtfulMarks m_marks{&m_editor};
    QImage m_picture;
};

} // namespace

TEST_F(DoubtfulMarksTest, MarksFollowEditsBeforeTheWord)
{
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("qu1ck"), QStringLiteral("jumps"),
                                     QStringLiteral("över")}));
    insertAt(m_editor, 0, QStringLiteral("Oh, "));
    // The line break goes right before "jumps", so that mark moves to a new line.
    insertAt(m_editor, positionOf(m_editor, QStringLiteral("jumps")), QStringLiteral("\n"));
    // Typing a space or punctuation against a word leaves the word as it is.
    insertAt(m_editor, positionOf(m_editor, QStringLiteral("qu1ck")) + 5, QStringLiteral(","));
    insertAt(m_editor, positionOf(m_editor, QStringLiteral("över")), QStringLiteral(" "));
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("qu1ck"), QStringLiteral("jumps"),
                                     QStringLiteral("över")}));
    // wordAt takes a byte position inside the word and returns the recognised word with its
    // original box, whatever edits came before it.
    const auto found = m_marks.wordAt(positionOf(m_editor, QStringLiteral("jumps")) + 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->word.text, QStringLiteral("jumps"));
    EXPECT_EQ(found->word.box, QRect(0, 20, 50, 16));
    EXPECT_EQ(m_marks.count(), 3);
}

TEST_F(DoubtfulMarksTest, EditingTheWordTakesItsMarkAway)
{
    // Inside the word.
    insertAt(m_editor, positionOf(m_editor, QStringLiteral("qu1ck")) + 2, QStringLiteral("i"));
    // A letter inside the word removes its mark.
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("jumps"), QStringLiteral("över")}));
    // Letters typed against its end.
    insertAt(m_editor, positionOf(m_editor, QStringLiteral("jumps")) + 5, QStringLiteral("ed"));
    // Letters typed against its end also remove it.
    EXPECT_EQ(marked(), QStringList{QStringLiteral("över")});
    // One letter of it deleted.
    m_editor.SendScintilla(QsciScintilla::SCI_DELETERANGE,
                           positionOf(m_editor, QStringLiteral("över")), 2);
    // Those two bytes are the ö, which UTF-8 stores in two bytes; with the last mark gone, the
    // count drops to zero.
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(m_marks.count(), 0);
}

TEST_F(DoubtfulMarksTest, NextDoubtfulWordWrapsAtTheEnd)
{
    // next() walks the marks in text order, selects each word, and after the last one wraps back
    // to the first.
    EXPECT_EQ(m_marks.next()->word.text, QStringLiteral("qu1ck"));
    EXPECT_EQ(selected(), QStringLiteral("qu1ck"));
    EXPECT_EQ(m_marks.next()->word.text, QStringLiteral("jumps"));
    EXPECT_EQ(m_marks.next()->word.text, QStringLiteral("över"));
    EXPECT_EQ(selected(), QStringLiteral("över"));
    EXPECT_EQ(m_marks.next()->word.text, QStringLiteral("qu1ck"));
    // From a caret inside a word, on to the next.
    m_editor.SendScintilla(QsciScintilla::SCI_GOTOPOS,
                           positionOf(m_editor, QStringLiteral("jumps")) + 2);
    // From a caret inside "jumps", next() goes on to "över" rather than back to "jumps".
    EXPECT_EQ(m_marks.next()->word.text, QStringLiteral("över"));
    m_marks.clear();
    // After clear(), next() finds nothing.
    EXPECT_FALSE(m_marks.next());
}

TEST_F(DoubtfulMarksTest, PreviewShowsThePictureAroundTheWord)
{
    QWidget host;
    host.resize(600, 300);
    WordPreview preview(&host);
    // The first rectangle is the word's box in the picture, the second the word's place in the
    // host.
    preview.showWord(m_picture, QRect(40, 0, 50, 16), QRect(100, 50, 60, 14));
    EXPECT_TRUE(preview.isVisibleTo(&host));
    EXPECT_TRUE(preview.shownArea().contains(QRect(40, 0, 50, 16)));
    // The preview goes below the word, whose lower edge is at 50 + 14 = 64.
    EXPECT_GE(preview.y(), 64);
    // A word at the bottom gets its preview above.
    preview.showWord(m_picture, QRect(40, 0, 50, 16), QRect(100, 280, 60, 14));
    EXPECT_LT(preview.geometry().bottom(), 280);
    // A box outside the 400 x 100 picture gives nothing to show, so the preview is hidden.
    preview.showWord(m_picture, QRect(900, 900, 5, 5), QRect(100, 50, 60, 14));
    EXPECT_FALSE(preview.isVisibleTo(&host));
}

TEST(DoubtfulWords, LowConfidenceOrAnImplausibleShape)
{
    struct Case {
        const char* text;
        float confidence;
        bool doubtful;
    };
    // Apostrophes, hyphens, quotes and trailing punctuation, and plain numbers pass at high
    // confidence; letters mixed with digits, a dot between letters, and punctuation alone are
    // doubtful anyway; blank and empty words are never doubtful, even at confidence 5.
    for (const Case& c :
         {Case{"harbour", 95, false}, Case{"harbour", kDoubtfulConfidence - 1, true},
          Case{"don't", 95, false}, Case{"well-known", 95, false}, Case{"“quoted”,", 95, false},
          Case{"1987.", 95, false}, Case{"3.14", 95, false}, Case{"to.think", 95, true},
          Case{"l0ng", 95, true}, Case{"B52", 95, true}, Case{".", 95, true}, Case{"~;", 95, true},
          Case{"  ", 5, false}, Case{"", 5, false}}) {
        const RecognisedWord word{QString::fromUtf8(c.text), QRect(), c.confidence, 0, 0};
        EXPECT_EQ(isDoubtful(word), c.doubtful) << c.text << " " << c.confidence;
    }
}

TEST(DoubtfulWords, PreviewAreaStaysInsideThePicture)
{
    // The box grows by 40 on each side horizontally and 20 vertically: (100, 100, 60, 20) becomes
    // (60, 80, 140, 60). At the corner it is clamped to the picture, keeping the same right and
    // bottom edges (100 and 40); a box wholly outside gives an empty area.
    EXPECT_EQ(previewArea(QRect(100, 100, 60, 20), QSize(1000, 1000)), QRect(60, 80, 140, 60));
    EXPECT_EQ(previewArea(QRect(0, 0, 60, 20), QSize(1000, 1000)), QRect(0, 0, 100, 40));
    EXPECT_TRUE(previewArea(QRect(2000, 0, 60, 20), QSize(1000, 1000)).isEmpty());
}

// The engine's own words on a page it reads: every doubtful word is found in
// the engine's text and marked.
TEST(DoubtfulWords, MarksTheEnginesOwnWords)
{
    const QString tessdata =
        QStringLiteral(SCRIVO_TEST_DIST_DIR) + QStringLiteral("/tesseract/tessdata");
    // Skipped when the English model is not in the test data folder.
    if (!QFileInfo::exists(tessdata + QStringLiteral("/English.traineddata")))
        GTEST_SKIP() << "no English model";
    const QStringList lines = {QStringLiteral("The quick brown fox jumps over the lazy dog."),
                               QStringLiteral("Pack my box with five dozen liquor jugs.")};
    const QImage page = test::printedPage(lines, 900, 14, 0.08, 1.6);
    const test::ReadPage read = test::readWithTesseract(page, 150, tessdata);
    ASSERT_FALSE(read.words.empty());
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(read.text);
    DoubtfulMarks marks(&editor);
    // A bound of 101 lies above the engine's confidences; the final loop relies on every
    // recognised word being marked, with next() visiting them in the engine's order.
    const std::size_t doubtful = doubtfulWordIndexes(read.words, 101.0f).size();
    EXPECT_EQ(std::size_t(marks.mark(read.words, page, 0, 101.0f)), doubtful);
    EXPECT_EQ(std::size_t(marks.count()), doubtful);
    for (const RecognisedWord& w : read.words)
        EXPECT_EQ(marks.next()->word.text, w.text);
}
