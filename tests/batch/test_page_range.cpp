// SPDX-License-Identifier: GPL-3.0-or-later
// A PDF row's page range as the user writes it.
#include "batch/core/pagerange.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace
{

// One row of the parse table: what the user typed, the document's page count, the pages expected
// and the opening of the expected error.
struct RangeCase {
    const char* text;
    int pageCount;
    std::vector<int> pages; // empty: refused
    // An empty start demands no error at all; otherwise only the error's opening is compared, so
    // the message may go on past it.
    const char* errorStart = "";
};

class PageRangeTable : public ::testing::TestWithParam<RangeCase>
{
};

} // namespace

TEST_P(PageRangeTable, ParsesOrRefuses)
{
    const RangeCase& c = GetParam();
    // The text comes in as UTF-8, so the en dash case reaches the parser as a single character
    // rather than as bytes.
    const PageSelection selection = parsePageRange(QString::fromUtf8(c.text), c.pageCount);
    EXPECT_EQ(selection.pages, c.pages) << c.text;
    // A selection counts as valid when it holds pages or when the document has none: an empty text
    // on a 0-page document selects nothing, yet it is not refused.
    EXPECT_EQ(selection.valid(), !c.pages.empty() || c.pageCount == 0) << c.text;
    const QString expected = QString::fromUtf8(c.errorStart);
    if (expected.isEmpty())
        EXPECT_TRUE(selection.error.isEmpty()) << c.text;
    else
        EXPECT_TRUE(selection.error.startsWith(expected))
            << c.text << ": " << selection.error.toStdString();
}

// The accepted cases show an empty or blank text selecting every page, spaces around numbers
// ignored, pieces sorted with duplicates dropped, and an en dash taken as a hyphen; the last
// refused case checks only that its error opens with a quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageRangeTable,
    ::testing::Values(RangeCase{"", 3, {1, 2, 3}}, RangeCase{"   ", 2, {1, 2}},
                      RangeCase{"", 0, {}}, RangeCase{"1-3, 7", 9, {1, 2, 3, 7}},
                      RangeCase{"7,1-3", 9, {1, 2, 3, 7}}, RangeCase{" 2 , 4 - 5 ", 5, {2, 4, 5}},
                      RangeCase{"3", 3, {3}}, RangeCase{"1-2,2-3,2", 4, {1, 2, 3}},
                      RangeCase{"2\u20134", 5, {2, 3, 4}}, RangeCase{"4-4", 4, {4}},
                      RangeCase{"0", 5, {}, "Page numbers start at 1."},
                      RangeCase{"0-2", 5, {}, "Page numbers start at 1."},
                      RangeCase{"5-3", 9, {}, "The range 5-3 runs backwards."},
                      RangeCase{"1-3, 8", 7, {}, "Page 8 is beyond the last page (7)."},
                      RangeCase{"99999999999999", 7, {}, "\"99999999999999\" is not a page range."},
                      RangeCase{"abc", 7, {}, "\"abc\" is not a page range."},
                      RangeCase{"1,,3", 7, {}, "\"\" is not a page range."},
                      RangeCase{"1-2-3", 7, {}, "\"1-2-3\" is not a page range."},
                      RangeCase{"-3", 7, {}, "\"-3\" is not a page range."},
                      RangeCase{"2-", 7, {}, "\"2-\" is not a page range."},
                      RangeCase{"+2", 7, {}, "\"+2\" is not a page range."},
                      RangeCase{"1;3", 7, {}, "\"1;3\" is not a page range."},
                      RangeCase{"\xd9\xa3", 7, {}, "\""}));
