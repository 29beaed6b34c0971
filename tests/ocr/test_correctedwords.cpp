// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a text layer's drawing and of hOCR and ALTO pages replaced
// by corrected ones, every box kept.
#include "ocr/core/layerwords.h"
#include "ocr/core/layoutdocument.h"
#include "ocr/core/layoutwords.h"
#include "ocr/core/textlayerspacing.h"

#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// Two lines as the engine's renderer draws them: each word's scaling, its
// glyphs (UTF-16, a space after all but a line's last word) and the move
// to the next word.
const QByteArray kDrawing = "BT\n3 Tr 1 0 0 1 43.68 788.2 Tm /f-0-0 10 Tf 92.4 Tz [ "
                            "<00610072006300680069007600650020> ] TJ 40.8 0 Td 97.8 Tz [ "
                            "<00770065006900670068007400730020> ] TJ 43.44 0 Td 65.6 Tz [ "
                            "<006F0066> ] TJ\n -468.24 -14.88 Td 92.4 Tz [ <00610072> ] TJ\nET\n";

QStringList words(const char* text)
{
    // Splits on '|'. An empty piece between two bars stands for a deleted word, so
    // "archive|weights||ar" gives four items, the third one empty.
    return QString::fromUtf8(text).split(u'|');
}

TEST(LayerWords, ReadsTheEnginesWords)
{
    // A drawing with a bracketed literal string, or with unclosed text, is not read at all.
    EXPECT_EQ(layerWords(kDrawing), words("archive|weights|of|ar"));
    EXPECT_EQ(layerWords("BT [ (abc) ] TJ ET"), std::nullopt);
    EXPECT_EQ(layerWords("BT (unclosed ET"), std::nullopt);
}

TEST(LayerWords, ReplacedWordsKeepTheirPlaceAndWidth)
{
    const struct {
        const char* name;
        QStringList words;
        QByteArray expected; // nullptr: not replaced
    } cases[] = {
        {"Unchanged", words("archive|weights|of|ar"), kDrawing},
        {"LongerWordNarrowed", words("archives|weights|of|ar"),
         QByteArray(kDrawing).replace("92.4 Tz [ <00610072006300680069007600650020> ]",
                                      "80.85 Tz [ <006100720063006800690076006500730020> ]")},
        {"WordsJoinedByASpace", words("archive|weights|of one|ar"),
         QByteArray(kDrawing).replace("65.6 Tz [ <006F0066> ]",
                                      "21.867 Tz [ <006F00660020006F006E0065> ]")},
        {"DeletedWordTakenOut", words("archive|weights||ar"),
         QByteArray(kDrawing).replace(" [ <006F0066> ] TJ", " ")},
        {"OtherCount", words("archive|weights|of"), QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> replaced = replaceLayerWords(kDrawing, c.words);
        if (c.expected.isNull()) {
            EXPECT_EQ(replaced, std::nullopt);
            continue;
        }
        ASSERT_TRUE(replaced.has_value());
        QStringList drawn = c.words;
        // A deleted word is not drawn, so the empty entries are dropped before comparing.
        drawn.removeAll(QString());
        EXPECT_EQ(layerWords(*replaced), drawn);
        // The line's gaps are closed over the new words as over the old.
        EXPECT_EQ(layerWords(closeWordGaps(*replaced)), drawn);
    }
}

// A corrected word is spaced for viewers like the word it replaces: its
// glyphs reach as far.
TEST(LayerWords, CorrectedWordReachesAsFarAsTheOld)
{
    const QByteArray spaced = closeWordGaps(kDrawing);
    const QByteArray corrected =
        closeWordGaps(*replaceLayerWords(kDrawing, words("archives|weights|of|ar")));
    // Reads the number just before the first " Tz", which is the first word's horizontal scaling.
    const auto scalingOfFirst = [](const QByteArray& drawing) {
        const qsizetype end = drawing.indexOf(" Tz");
        return drawing
            .mid(drawing.lastIndexOf(' ', end - 1) + 1, end - drawing.lastIndexOf(' ', end - 1) - 1)
            .toDouble();
    };
    // archive: 7 letters; archives: 8, in the same reach.
    EXPECT_NEAR(scalingOfFirst(corrected) * 8, scalingOfFirst(spaced) * 7, 0.01);
}

TEST(LayoutWords, ReplacedWordsKeepTheirBoxes)
{
    const QByteArray hocr =
        "<span class='ocr_line' title='bbox 1 2 3 4'>\n"
        "<span class='ocrx_word' id='word_1_1' title='bbox 10 20 30 40; x_wconf 90'>Tbe</span>\n"
        "<span class='ocrx_word' id='word_1_2' title='bbox 40 20 60 40; x_wconf 90'>"
        "<strong>A&amp;B</strong></span>\n"
        "<span class='ocrx_word' id='word_1_3' title='bbox 70 20 90 40; x_wconf 90'>gone</span>\n"
        "</span>\n";
    const QByteArray alto = "<TextLine><String ID=\"s1\" HPOS=\"10\" VPOS=\"20\" WIDTH=\"20\" "
                            "HEIGHT=\"20\" WC=\"0.9\" CONTENT=\"Tbe\"/><SP WIDTH=\"10\" "
                            "VPOS=\"20\" HPOS=\"30\"/>\n<String ID=\"s2\" HPOS=\"40\" "
                            "CONTENT=\"A&amp;B\"/><SP WIDTH=\"10\"/>\n<String ID=\"s3\" "
                            "HPOS=\"70\" CONTENT=\"gone\"/></TextLine>";
    // Entities are decoded and markup inside a word, such as strong, is ignored when reading.
    EXPECT_EQ(layoutPageWords(LayoutFormat::Hocr, hocr), words("Tbe|A&B|gone"));
    EXPECT_EQ(layoutPageWords(LayoutFormat::Alto, alto), words("Tbe|A&B|gone"));

    // The empty third word removes that word together with its box. The second word holds
    // characters that must be escaped when written.
    const QStringList corrected = words("The|<A&B>|");
    const std::optional<QByteArray> newHocr =
        replaceLayoutWords(LayoutFormat::Hocr, hocr, corrected);
    ASSERT_TRUE(newHocr.has_value());
    EXPECT_TRUE(newHocr->contains("title='bbox 10 20 30 40; x_wconf 90'>The</span>"));
    EXPECT_TRUE(newHocr->contains("title='bbox 40 20 60 40; x_wconf 90'>&lt;A&amp;B&gt;</span>"));
    EXPECT_FALSE(newHocr->contains("bbox 70 20 90 40"));
    EXPECT_EQ(layoutPageWords(LayoutFormat::Hocr, *newHocr), words("The|<A&B>"));

    const std::optional<QByteArray> newAlto =
        replaceLayoutWords(LayoutFormat::Alto, alto, corrected);
    ASSERT_TRUE(newAlto.has_value());
    // The first word keeps all its other attributes and the SP element after it.
    EXPECT_TRUE(newAlto->contains("HEIGHT=\"20\" WC=\"0.9\" CONTENT=\"The\"/><SP WIDTH=\"10\" "
                                  "VPOS=\"20\" HPOS=\"30\"/>"));
    EXPECT_TRUE(newAlto->contains("HPOS=\"40\" CONTENT=\"&lt;A&amp;B&gt;\"/><SP"));
    EXPECT_FALSE(newAlto->contains("s3"));
    EXPECT_EQ(layoutPageWords(LayoutFormat::Alto, *newAlto), words("The|<A&B>"));

    // Two or four words against the three on the page cannot be matched, so no page is returned.
    EXPECT_EQ(replaceLayoutWords(LayoutFormat::Hocr, hocr, words("a|b")), std::nullopt);
    EXPECT_EQ(replaceLayoutWords(LayoutFormat::Alto, alto, words("a|b|c|d")), std::nullopt);
}

} // namespace
} // namespace scrivo
