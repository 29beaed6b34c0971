// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <optional>
#include <qpdf/QPDFTokenizer.hh>
#include <vector>

namespace scrivo
{

// A text layer's content stream as qpdf's tokens, whitespace and comments
// kept, so that writing them back gives the stream byte for byte; none when
// the stream holds a bad token or an inline picture, which a text layer
// never draws.
std::optional<std::vector<QPDFTokenizer::Token>> textLayerTokens(const QByteArray& stream);

} // namespace scrivo
