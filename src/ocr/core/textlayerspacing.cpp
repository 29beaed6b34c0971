// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/textlayerspacing.h"

#include "ocr/core/layertokens.h"

#include <cmath>
#include <map>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QUtil.hh>
#include <vector>

namespace scrivo
{
namespace
{

// The engine's glyph-less font: every glyph is half an em wide.
constexpr double kGlyphWidth = 0.5;
// The room left between words, in ems: a word space to every viewer (they
// break words at a tenth of an em) and well under what they take for the
// gap between columns (a third of an em where lines line up, an em
// otherwise).
constexpr double kWordSpace = 0.2;

using Token = QPDFTokenizer::Token;

bool isNumber(const Token& token)
{
    return token.getType() == QPDFTokenizer::tt_integer ||
           token.getType() == QPDFTokenizer::tt_real;
}

double numberOf(const Token& token)
{
    // Content streams write numbers the C way, whatever the locale.
    return QByteArray::fromStdString(token.getValue()).toDouble();
}

// A word as drawn: where its horizontal scaling is written, its glyphs and
// the font size it is drawn at.
struct Word {
    size_t scalingToken = 0;
    double scaling = 100.0;
    int letters = 0;
    double fontSize = 0.0;
};

// The glyphs of a TJ array's strings (two bytes each in the engine's font),
// less the space the engine ends every word but a line's last with.
int lettersOf(const std::vector<Token>& tokens, size_t open, size_t close)
{
    std::string glyphs;
    for (size_t i = open; i < close; ++i)
        if (tokens[i].getType() == QPDFTokenizer::tt_string)
            glyphs += tokens[i].getValue();
    int letters = int(glyphs.size() / 2);
    if (glyphs.size() >= 2 && glyphs.compare(glyphs.size() - 2, 2, std::string("\0 ", 2)) == 0)
        --letters;
    return letters;
}

class GapCloser
{
public:
    explicit GapCloser(std::vector<Token>& tokens) : m_tokens(tokens) {}

    void run()
    {
        walk();
        // A scaling that a later word inherits stays as it is.
        for (const auto& [token, value] : m_stretched)
            if (m_uses[token] == 1)
                m_tokens[token] = Token(QPDFTokenizer::tt_real, value, value, {});
    }

private:
    void walk()
    {
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            const Token& token = m_tokens[i];
            if (token.getType() == QPDFTokenizer::tt_array_open && m_arrayOpen < 0)
                m_arrayOpen = long(i);
            if (token.getType() == QPDFTokenizer::tt_word) {
                operate(token.getValue(), i);
                m_operands.clear();
                m_arrayOpen = -1;
            } else if (isNumber(token)) {
                m_operands.push_back(i);
            }
        }
    }

    void operate(const std::string& op, size_t at)
    {
        if (op == "Tf" && !m_operands.empty()) {
            m_fontSize = numberOf(m_tokens[m_operands.back()]);
        } else if (op == "Tz" && m_operands.size() == 1) {
            m_scaling = m_operands[0];
            m_freshScaling = true;
        } else if ((op == "TJ" || op == "Tj") && m_scaling) {
            ++m_uses[*m_scaling];
            m_word.reset();
            if (op == "TJ" && m_arrayOpen >= 0 && m_freshScaling)
                m_word = Word{*m_scaling, numberOf(m_tokens[*m_scaling]),
                              lettersOf(m_tokens, size_t(m_arrayOpen), at), m_fontSize};
            m_freshScaling = false;
        } else if (op == "Td" && m_operands.size() == 2) {
            nextWordAt(numberOf(m_tokens[m_operands[0]]), numberOf(m_tokens[m_operands[1]]));
        } else if (op != "Tf" && op != "Tz" && op != "Tr") {
            m_word.reset();
        }
    }

    // The next word starts dx further along the same line (dy 0): the word
    // before it may reach up to a word space short of it.
    void nextWordAt(double dx, double dy)
    {
        if (m_word && dy == 0.0 && dx > 0.0 && m_word->letters > 0 && m_word->fontSize > 0.0)
            stretch(*m_word, dx - kWordSpace * m_word->fontSize);
        m_word.reset();
    }

    void stretch(const Word& word, double reach)
    {
        const double scaling = 100.0 * reach / (word.letters * kGlyphWidth * word.fontSize);
        if (!std::isfinite(scaling) || scaling <= word.scaling)
            return;
        m_stretched[word.scalingToken] = QUtil::double_to_string(scaling, 3);
    }

    std::vector<Token>& m_tokens;
    std::vector<size_t> m_operands;
    long m_arrayOpen = -1;
    double m_fontSize = 0.0;
    // The scaling in effect (its operand's token) and whether a word has
    // been drawn with it yet.
    std::optional<size_t> m_scaling;
    bool m_freshScaling = false;
    std::optional<Word> m_word;
    std::map<size_t, int> m_uses;
    std::map<size_t, std::string> m_stretched;
};

} // namespace

QByteArray closeWordGaps(const QByteArray& contentStream)
{
    std::optional<std::vector<Token>> tokens = textLayerTokens(contentStream);
    if (!tokens)
        return contentStream;
    GapCloser(*tokens).run();
    QByteArray result;
    result.reserve(contentStream.size() + 64);
    for (const Token& token : *tokens)
        result.append(token.getRawValue().data(), qsizetype(token.getRawValue().size()));
    return result;
}

std::optional<std::vector<QPDFTokenizer::Token>> textLayerTokens(const QByteArray& stream)
{
    Buffer buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(stream.constData())),
                  size_t(stream.size()));
    auto input = std::make_shared<BufferInputSource>("text layer", &buffer);
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    tokenizer.includeIgnorable();
    std::vector<QPDFTokenizer::Token> tokens;
    for (;;) {
        QPDFTokenizer::Token token = tokenizer.readToken(input, "text layer", true);
        switch (token.getType()) {
        case QPDFTokenizer::tt_eof:
            return tokens;
        case QPDFTokenizer::tt_bad:
        case QPDFTokenizer::tt_inline_image:
            return std::nullopt;
        default:
            // Inline pictures would need the tokenizer told; a text layer
            // has none.
            if (token.isWord("ID"))
                return std::nullopt;
            tokens.push_back(std::move(token));
        }
    }
}

} // namespace scrivo
