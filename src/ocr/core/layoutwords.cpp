// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/layoutwords.h"

#include "ocr/core/layoutdocument.h"

#include <QRegularExpression>

namespace scrivo
{
namespace
{

// An hOCR word: its opening tag, its content (the engine may wrap the
// text in emphasis) and its closing tag. An ALTO word: a String element
// with its CONTENT, and the space element after it.
const QRegularExpression& wordPattern(LayoutFormat format)
{
    // The class value's quote is matched back by \2, so either quote mark works. Group 3 is the
    // word's content and group 4 its closing tag. The lazy .*? stops at the first </span>.
    static const QRegularExpression hocr(
        QStringLiteral(R"((<span\b[^>]*\bclass=(['"])ocrx_word\2[^>]*>)(.*?)(</span>))"),
        QRegularExpression::DotMatchesEverythingOption);
    // Group 1 runs up to CONTENT's opening quote, and group 3 is the value. Group 4 is the
    // matching quote and the rest of the tag. Group 5 is an optional SP element after it, so
    // removing a match removes the space too.
    static const QRegularExpression alto(
        QStringLiteral(R"((<String\b[^>]*?\bCONTENT=(["']))(.*?)(\2[^>]*>)(\s*<SP\b[^>]*>)?)"),
        QRegularExpression::DotMatchesEverythingOption);
    return format == LayoutFormat::Hocr ? hocr : alto;
}

// Turns a word's markup into plain text: tags are dropped first, then numeric references are
// decoded, then the five named ones.
QString unescaped(QString text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    text.remove(tags);
    QString result;
    qsizetype last = 0;
    // &#x41; is read in base 16 and &#65; in base 10. A number that does not parse keeps its
    // reference as written.
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        bool ok = false;
        const uint code = match.captured(2).toUInt(&ok, match.captured(1).isEmpty() ? 10 : 16);
        result +=
            ok ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1) : match.captured();
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // &amp; goes last, so "&amp;lt;" ends as the text "&lt;" rather than "<".
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result.trimmed();
}

// Besides what toHtmlEscaped covers, the apostrophe is escaped too, because the ALTO pattern
// accepts CONTENT quoted with either quote mark.
QString escaped(const QString& text)
{
    QString result = text.toHtmlEscaped();
    return result.replace(u'\'', QLatin1String("&#39;"));
}

} // namespace

// Group 3 is the content in both patterns, so one loop serves both formats; any hOCR emphasis tags
// are stripped by unescaped.
QStringList layoutPageWords(LayoutFormat format, const QByteArray& pageText)
{
    const QString text = QString::fromUtf8(pageText);
    QStringList words;
    for (auto it = wordPattern(format).globalMatch(text); it.hasNext();)
        words.append(unescaped(it.next().captured(3)));
    return words;
}

std::optional<QByteArray> replaceLayoutWords(LayoutFormat format, const QByteArray& pageText,
                                             const QStringList& words)
{
    const QString text = QString::fromUtf8(pageText);
    QString result;
    qsizetype last = 0;
    qsizetype count = 0;
    // count advances in the loop's step. A page with more words than the list fails at its first
    // surplus word, and one with fewer fails after the loop.
    for (auto it = wordPattern(format).globalMatch(text); it.hasNext(); ++count) {
        const QRegularExpressionMatch match = it.next();
        if (count >= words.size())
            return std::nullopt;
        result += QStringView(text).mid(last, match.capturedStart() - last);
        // last moves past the whole match before the word is looked at. An empty word therefore
        // copies nothing and drops the element, and in ALTO its SP as well.
        last = match.capturedEnd();
        const QString& word = words.at(count);
        if (word.isEmpty())
            continue;
        // An unchanged word keeps its element byte for byte, hOCR emphasis included. A changed one
        // loses any emphasis, since group 3 is replaced whole.
        if (unescaped(match.captured(3)) == word) {
            result += match.captured();
            continue;
        }
        // captured(5) is empty for hOCR, whose pattern has no fifth group.
        result += match.captured(1) + escaped(word) + match.captured(4) + match.captured(5);
    }
    if (count != words.size())
        return std::nullopt;
    result += QStringView(text).mid(last);
    return result.toUtf8();
}

} // namespace scrivo
