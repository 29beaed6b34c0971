// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's words aligned with a run's recognised words, and a
// document's pages found in the recognised text.
#include "text/core/wordalignment.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// Table-driven tests check that alignWords pairs each whitespace-separated recognised word with
// what the edited text made of it, and that CorrectionCursor then finds each page's words in
// order. In the expected lists, a deleted word becomes an empty string and an inserted word joins
// a neighbour with a space. Text typed where no recognised word stands near it goes to the
// unplaced list instead. Pages of a batch are separated by runs of blank lines.
struct AlignmentCase {
    const char* name;
    QString recognised;
    QString edited;
    QStringList corrected;
    QStringList unplaced;
};

// Splits on '|' and keeps empty parts, so "a|b|" gives three entries with the last one empty and
// "||" gives three empty strings; an empty list is written as {} because words("") would give one
// empty string.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u'|');
}

class WordAlignmentTest : public ::testing::TestWithParam<AlignmentCase>
{
};

TEST_P(WordAlignmentTest, EachRecognisedWordBecomesWhatTheEditorMadeOfIt)
{
    const AlignmentCase& c = GetParam();
    const WordCorrections result = alignWords(c.recognised, c.edited);
    // The recognised side is split on any whitespace with empty parts skipped, so the "\r\n" and
    // double spaces in the Unchanged case make no difference.
    EXPECT_EQ(result.recognised,
              c.recognised.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    EXPECT_EQ(result.corrected, c.corrected);
    EXPECT_EQ(result.unplaced, c.unplaced);
    // changed() must agree with a plain comparison of the corrected list against the recognised
    // list.
    EXPECT_EQ(result.changed(), result.corrected != result.recognised);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordAlignmentTest,
    ::testing::Values(
        AlignmentCase{"Unchanged",
                      QStringLiteral("The quick\nbrown fox\n"),
                      QStringLiteral("The  quick\r\nbrown fox"),
                      words("The|quick|brown|fox"),
                      {}},
        AlignmentCase{"ThreeChangedOneInsertedOneDeleted",
                      QStringLiteral("Tbe quick brown f0x jumps\nover the 1azy dog\n"),
                      QStringLiteral("The quick brown fox\nover the lazy old dog\n"),
                      words("The|quick|brown|fox||over|the|lazy old|dog"),
                      {}},
        AlignmentCase{"InsertedAtALinesStartJoinsTheWordAfter",
                      QStringLiteral("a b\nc d"),
                      QStringLiteral("z a b\nc d"),
                      words("z a|b|c|d"),
                      {}},
        AlignmentCase{"OneWordBecomesTwo",
                      QStringLiteral("a b c"),
                      QStringLiteral("a x y c"),
                      words("a|x y|c"),
                      {}},
        AlignmentCase{"TwoWordsBecomeOne",
                      QStringLiteral("a bb cc d"),
                      QStringLiteral("a bbcc d"),
                      words("a|bbcc||d"),
                      {}},
        AlignmentCase{"AllDeleted", QStringLiteral("a b\nc\n"), QString(), words("||"), {}},
        AlignmentCase{"NothingRecognised", QString(), QStringLiteral("typed"), {}, words("typed")},
        AlignmentCase{"ParagraphTypedFarAwayIsReported", QStringLiteral("a b\nc\n"),
                      QStringLiteral("a b\nc\n\nA new paragraph\n"), words("a|b|c"),
                      words("A|new|paragraph")},
        AlignmentCase{"LastWordDeletedAndParagraphTypedAfter", QStringLiteral("a b end\n"),
                      QStringLiteral("a b\n\nHello world\n"), words("a|b|"), words("Hello|world")},
        AlignmentCase{"LineTypedBetweenLinesIsReported", QStringLiteral("a b\nc d\n"),
                      QStringLiteral("a b\nnew line\nc d\n"), words("a|b|c|d"), words("new|line")},
        AlignmentCase{"ChangeOnTheSecondPageOfABatch",
                      QStringLiteral("one two\n\n\n\nthree f0ur\n"),
                      QStringLiteral("one two\n\n\n\nthree four five\n"),
                      words("one|two|three|four five"),
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A long text with a few changes keeps every other word where it was.
TEST(WordAlignment, FewChangesInALongText)
{
    QStringList recognised;
    // 20000 words, so the alignment must keep far-apart words in step across a long input.
    for (int i = 0; i < 20000; ++i)
        recognised.append(QStringLiteral("w%1").arg(i));
    QStringList edited = recognised;
    edited[5] = QStringLiteral("changed");
    // Removing index 10000 shifts every later word down by one, so edited[19990] now holds w19991.
    edited.removeAt(10000);
    edited[19990] += QStringLiteral(" added");
    const WordCorrections result = alignWords(recognised.join(u' '), edited.join(u' '));
    QStringList expected = recognised;
    expected[5] = QStringLiteral("changed");
    expected[10000].clear();
    // Index 19991 here because of that shift; the inserted word joins the word it follows.
    expected[19991] += QStringLiteral(" added");
    EXPECT_EQ(result.corrected, expected);
    EXPECT_TRUE(result.unplaced.isEmpty());
}

// Pages are found in order; a page the document does not hold (kept with
// its own text) is passed over; a page not found moves nothing.
TEST(CorrectionCursor, FindsPagesInOrder)
{
    const WordCorrections corrections =
        alignWords(QStringLiteral("a b\n\n\n\nkept page\n\n\n\na b c\n"),
                   QStringLiteral("a B\n\n\n\nkept page\n\n\n\na b C\n"));
    CorrectionCursor cursor(corrections);
    // The first page matches the first block of recognised words and returns its corrections.
    EXPECT_EQ(cursor.take(words("a|b")), words("a|B"));
    // A page not found returns nullopt and leaves the cursor where it was, so the next take still
    // searches from after the first page.
    EXPECT_EQ(cursor.take(words("x|y")), std::nullopt);
    // An empty page returns an empty list rather than nullopt.
    EXPECT_EQ(cursor.take({}), QStringList());
    // The cursor passes over the "kept page" block, which no take asks for, and matches the third
    // block.
    EXPECT_EQ(cursor.take(words("a|b|c")), words("a|b|C"));
    // The first block was already consumed, so the same words are no longer found.
    EXPECT_EQ(cursor.take(words("a|b")), std::nullopt);
}

} // namespace
} // namespace scrivo
