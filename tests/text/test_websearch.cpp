// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/urlopener.h"
#include "text/core/websearch.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace scrivo
{
namespace
{

struct EncodeCase {
    const char16_t* text;
    const char* query;
};

TEST(WebSearch, EncodesTheQueryByTheFixedRules)
{
    // Letters, digits and the listed marks pass through unchanged, a space becomes "+", and other
    // characters are percent-encoded as UTF-8 bytes with uppercase hex.
    const EncodeCase cases[] = {
        {u"  hello world  ", "hello+world"},
        {u"abc\r\ndef", "abc+%0Adef"},
        {u"R&D 50% \u00DC", "R%26D+50%25+%C3%9C"},
        {u"AZaz09!$'()*-._@", "AZaz09!$'()*-._@"},
        {u"#+/:;=?~\"<>[]^`{|}\\,", "%23%2B%2F%3A%3B%3D%3F%7E%22%3C%3E%5B%5D%5E%60%7B%7C%7D%5C%2C"},
        {u"a\tb\x7F"
         "c",
         "a%09b%7Fc"},
        {u"\U0001D11E", "%F0%9D%84%9E"},      // one 4-byte sequence, not two surrogates
        {u"\u20AC\u00E9", "%E2%82%AC%C3%A9"}, // 3- and 2-byte sequences
        {u"x\xD800y", "x%EF%BF%BDy"},         // a lone surrogate has no UTF-8 form
        {u"\x01\x1F x \x20\n", "x"},          // everything up to code 32 is trimmed
        {u" \r\n\t ", ""},
        {u"", ""},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(encodeSearchQuery(QString::fromUtf16(c.text)), QLatin1String(c.query)) << c.query;
}

TEST(WebSearch, OpensTheHttpsSearchPageOnlyForNonBlankText)
{
    QStringList opened;
    ScopedUrlOpener capture([&opened](const QUrl& url) {
        opened.append(url.toString(QUrl::FullyEncoded));
        return true;
    });
    // The whitespace-only call opens nothing, so only two of the three calls are captured.
    SearchWeb(QStringLiteral("  hello world  "));
    SearchWeb(QStringLiteral(" \r\n "));
    SearchWeb(QStringLiteral("R&D 50% \u00DC"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(webSearchPrefix().startsWith(u"https://"));
    EXPECT_TRUE(webSearchPrefix().endsWith(u"/search?q="));
    EXPECT_EQ(opened.at(0), webSearchPrefix() + QStringLiteral("hello+world"));
    EXPECT_EQ(opened.at(1), webSearchPrefix() + QStringLiteral("R%26D+50%25+%C3%9C"));
}

TEST(WebSearch, SwallowsErrorsOfTheBrowserHandOff)
{
    // The opener throws instead of returning; SearchWeb must catch this itself.
    ScopedUrlOpener failing([](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_NO_THROW(SearchWeb(QStringLiteral("anything")));
}

TEST(UrlOpener, HandsOnlyHttpsAddressesToTheDesktop)
{
    QStringList opened;
    ScopedUrlOpener capture([&opened](const QUrl& url) {
        opened.append(url.toString());
        return true;
    });
    // Only https addresses with a host are accepted, and the scheme is matched without regard to
    // case. Rejected addresses never reach the opener, so exactly two are captured.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/page", true}, {"http://example.org/page", false},
        {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
        {"https:///no-host", false},        {"HTTPS://EXAMPLE.ORG/", true},
        {"ftp://example.org/", false},      {"", false},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(openSecureUrl(QUrl(QString::fromLatin1(address))), expected) << address;
    EXPECT_EQ(opened.size(), 2);
}

} // namespace
} // namespace scrivo
