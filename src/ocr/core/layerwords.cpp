// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/layerwords.h"

#include "ocr/core/layertokens.h"

#include <map>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QUtil.hh>
#include <vector>

namespace scrivo
{
namespace
{

using Token = QPDFTokenizer::Token;

// The space the engine ends every word but a line's last with.
const std::string kSpaceGlyph("\0 ", 2);

// Whitespace and comment tokens stay in the stream but play no part in finding words.
bool isIgnorable(const Token& token)
{
    return token.getType() == QPDFTokenizer::tt_space ||
           token.getType() == QPDFTokenizer::tt_comment;
}

// A word as drawn: its operands and operator, the scaling it is drawn
// with (the Tz operand's token), and its glyphs.
struct DrawnWord {
    // Index of the first operand token of the word's operator, or of the operator itself when it
    // has no operands.
    size_t first = 0;
    size_t op = 0;
    // Index of the number token taken by the last Tz before this word; none when no Tz came first
    // or its last operand was not a number.
    std::optional<size_t> scaling;
    QString text;
    // True when the glyphs ended in the space glyph, which textOf strips from text.
    bool spaceAfter = false;
};

// Reads the glyph bytes as big-endian UTF-16 code units, two bytes each, after removing a trailing
// space glyph. For example, bytes 00 41 00 20 give "A" with spaceAfter true; an odd byte count
// left over gives none.
std::optional<QString> textOf(std::string glyphs, bool& spaceAfter)
{
    spaceAfter = glyphs.size() >= 2 && glyphs.compare(glyphs.size() - 2, 2, kSpaceGlyph) == 0;
    if (spaceAfter)
        glyphs.resize(glyphs.size() - 2);
    if (glyphs.size() % 2 != 0)
        return std::nullopt;
    QString text;
    text.reserve(qsizetype(glyphs.size() / 2));
    for (size_t i = 0; i < glyphs.size(); i += 2)
        text.append(QChar(char16_t((uchar(glyphs[i]) << 8) | uchar(glyphs[i + 1]))));
    return text;
}

// Walks the tokens, gathering the operand run since the previous operator; at each TJ or Tj the
// run's string values are joined as the word's glyphs. Any other operator ends the run. One
// unreadable word makes the whole result none.
std::optional<std::vector<DrawnWord>> drawnWords(const std::vector<Token>& tokens)
{
    std::vector<DrawnWord> words;
    std::optional<size_t> first;
    std::optional<size_t> lastNumber;
    std::optional<size_t> scaling;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (isIgnorable(token))
            continue;
        if (token.getType() != QPDFTokenizer::tt_word) {
            if (!first)
                first = i;
            const bool number = token.getType() == QPDFTokenizer::tt_integer ||
                                token.getType() == QPDFTokenizer::tt_real;
            // Only an operand directly before Tz counts as its scaling, so a last operand that is
            // not a number clears it.
            lastNumber = number ? std::optional<size_t>(i) : std::nullopt;
            continue;
        }
        const std::string& op = token.getValue();
        if (op == "Tz") {
            // Stays in force for every later word until the next Tz.
            scaling = lastNumber;
        } else if (op == "TJ" || op == "Tj") {
            std::string glyphs;
            for (size_t k = first.value_or(i); k < i; ++k)
                if (tokens[k].getType() == QPDFTokenizer::tt_string)
                    glyphs += tokens[k].getValue();
            DrawnWord word{first.value_or(i), i, scaling, {}, false};
            const std::optional<QString> text = textOf(glyphs, word.spaceAfter);
            if (!text)
                return std::nullopt;
            word.text = *text;
            words.push_back(std::move(word));
        }
        first.reset();
        lastNumber.reset();
    }
    return words;
}

// Writes a word as one hex string inside a TJ array, four hex digits per UTF-16 code unit, with
// 0020 for the space: "Ab" becomes "[ <00410062> ] TJ". A word first drawn by Tj is written back
// as TJ.
QByteArray glyphsOf(const QString& text, bool spaceAfter)
{
    QByteArray hex = "[ <";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    if (spaceAfter)
        hex += "0020";
    return hex + "> ] TJ";
}

} // namespace

std::optional<QStringList> layerWords(const QByteArray& contentStream)
{
    const std::optional<std::vector<Token>> tokens = textLayerTokens(contentStream);
    if (!tokens)
        return std::nullopt;
    const std::optional<std::vector<DrawnWord>> words = drawnWords(*tokens);
    if (!words)
        return std::nullopt;
    QStringList texts;
    for (const DrawnWord& word : *words)
        texts.append(word.text);
    return texts;
}

std::optional<QByteArray> replaceLayerWords(const QByteArray& contentStream,
                                            const QStringList& words)
{
    const std::optional<std::vector<Token>> tokens = textLayerTokens(contentStream);
    if (!tokens)
        return std::nullopt;
    const std::optional<std::vector<DrawnWord>> drawn = drawnWords(*tokens);
    if (!drawn || drawn->size() != size_t(words.size()))
        return std::nullopt;
    // A scaling that several words share is left as it is.
    std::map<size_t, int> uses;
    for (const DrawnWord& word : *drawn)
        if (word.scaling)
            ++uses[*word.scaling];
    std::map<size_t, QByteArray> replaced;
    std::map<size_t, size_t> ends;
    for (size_t w = 0; w < drawn->size(); ++w) {
        const DrawnWord& word = (*drawn)[w];
        const QString& text = words.at(qsizetype(w));
        if (text == word.text)
            continue;
        // The word's whole run, from first operand to operator, is replaced; the output loop jumps
        // from first to op.
        ends[word.first] = word.op;
        // An empty word gets no bytes, which drops its operands and operator while the surrounding
        // tokens stay.
        replaced[word.first] = text.isEmpty() ? QByteArray() : glyphsOf(text, word.spaceAfter);
        if (!word.scaling || uses[*word.scaling] != 1 || text.isEmpty() || word.text.isEmpty())
            continue;
        const double old =
            QByteArray::fromStdString((*tokens)[*word.scaling].getValue()).toDouble();
        // Scales by old length over new length so the word keeps its span: scaling 100 with "cat"
        // corrected to "cart" gives 100 × 3 / 4 = 75.
        const double scaling = old * double(word.text.size()) / double(text.size());
        replaced[*word.scaling] = QByteArray::fromStdString(QUtil::double_to_string(scaling, 3));
        ends[*word.scaling] = *word.scaling;
    }
    QByteArray result;
    result.reserve(contentStream.size() + 64);
    for (size_t i = 0; i < tokens->size(); ++i) {
        const auto swap = replaced.find(i);
        if (swap != replaced.end()) {
            result += swap->second;
            // Skips to the last replaced token; the loop's increment then moves past it.
            i = ends[i];
            continue;
        }
        const std::string& raw = (*tokens)[i].getRawValue();
        result.append(raw.data(), qsizetype(raw.size()));
    }
    return result;
}

} // namespace scrivo
