// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/editortext.h"

#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// One input, kept as UTF-16 so U+2028 can be written directly, and the lines splitEditorLines must
// give for it.
struct SplitCase {
    const char16_t* text;
    QStringList lines;
};

TEST(EditorText, SplitsAtEveryBreakKindWithoutTrailingEmptyLine)
{
    // CR LF counts as one break and a lone CR, LF or U+2028 as one each; a final break adds no
    // line, so "\n" alone is one empty line and "" is none.
    const SplitCase cases[] = {
        {u"", {}},
        {u"one", {QStringLiteral("one")}},
        {u"a\r\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"a\rb\nc\u2028d",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {u"\n", {QString()}},
        {u"a\n\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {u"a\n\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {u"a\r\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(splitEditorLines(QString::fromUtf16(c.text)), c.lines)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(EditorText, ConventionFollowsTheReplacingText)
{
    // Each text is paired with the break a replacement should use; a text mixing lone CR and LF
    // expects CR LF.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"a\u2028b\r\nc", u"\u2028"}, // U+2028 wins over everything
        {u"a\rb", u"\r"},
        {u"a\nb", u"\n"},
        {u"a\r\nb", u"\r\n"},
        {u"a\rb\nc", u"\r\n"}, // both kinds
        {u"abc", u"\n"},       // no break: this platform's own
        {u"", u"\n"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(lineBreakConvention(QString::fromUtf16(text)), QString::fromUtf16(expected))
            << QString::fromUtf16(text).toStdString();
}

} // namespace
} // namespace scrivo
