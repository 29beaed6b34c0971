// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/wordexport.h"
#include "zipreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using test::isWellFormedXml;
using test::readZip;
using test::ZipMember;

// What a document says about itself when read back.
struct ReadBack {
    // Each exported document is written to a temporary file whose extension picks the format, then
    // read back with small DOCX, ODT and RTF readers. readBack chooses the reader: RTF by its
    // leading bytes, otherwise a zip that is ODT when its first member is "mimetype" and DOCX in
    // every other case. The readers collect paragraph text into a ReadBack and AND their findings
    // into its flags, so any single failed check turns a flag false. The parameterised tests
    // compare the result against the lines given to exportWordDocument, after the documented
    // replacements.
    WordFormat format = WordFormat::Docx;
    QStringList paragraphs;
    bool arial12 = true; // every paragraph's text is Arial 12 pt
    // Starts true and is only ever ANDed with further checks.
    bool wellFormed = true;
};

// Returns an empty array when the file cannot be opened; readBack then gets no members from
// readZip and marks the document not well formed.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the content of the first member whose name matches exactly, or an empty array when there
// is none.
QByteArray member(const QList<ZipMember>& members, const char* name)
{
    for (const ZipMember& m : members) {
        if (m.name == name)
            return m.content;
    }
    return QByteArray();
}

// --- Office Open XML -------------------------------------------------------

void readDocx(const QList<ZipMember>& members, ReadBack& out)
{
    // Only start elements in this namespace are considered; all others are skipped.
    const QString w =
        QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    QXmlStreamReader xml(member(members, "word/document.xml"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.namespaceUri() != w)
            continue;
        const auto name = xml.name();
        // Each w:p opens a new paragraph, and w:t and w:tab append to the last one, so they must
        // lie inside a w:p.
        if (name == u"p") {
            out.paragraphs.append(QString());
        } else if (name == u"t") {
            out.paragraphs.last() += xml.readElementText();
        } else if (name == u"tab") {
            out.paragraphs.last() += u'\t';
        } else if (name == u"rFonts") {
            // Both the ascii and hAnsi font slots must name Arial for the text to count as Arial.
            out.arial12 = out.arial12 &&
                          xml.attributes().value(w, QLatin1String("ascii")) == u"Arial" &&
                          xml.attributes().value(w, QLatin1String("hAnsi")) == u"Arial";
        } else if (name == u"sz") {
            // w:sz is measured in half-points, so 24 means 12 pt.
            out.arial12 = out.arial12 && xml.attributes().value(w, QLatin1String("val")) == u"24";
        }
    }
    const QByteArray types = member(members, "[Content_Types].xml");
    const QByteArray rels = member(members, "_rels/.rels");
    // The package also counts as well formed only if the content types list the document part and
    // the root relationships point at it.
    out.wellFormed = !xml.hasError() && types.contains("/word/document.xml") &&
                     rels.contains("Target=\"word/document.xml\"");
}

// --- OpenDocument Text ------------------------------------------------------

void readOdt(const QByteArray& bytes, const QList<ZipMember>& members, ReadBack& out)
{
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString fo =
        QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    QXmlStreamReader xml(member(members, "content.xml"));
    // Holds the name of the most recent style:style; every text:p must use that name, and the most
    // recent text-properties must give Arial at 12pt.
    QString styleName;
    bool styleIsArial12 = false;
    int depthInParagraph = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // The end of a text:p stops collecting character data, so text between paragraphs is not
        // added to any of them.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"p" &&
            xml.namespaceUri() == text)
            depthInParagraph = 0;
        // Character data inside nested elements such as spans is also added, while
        // depthInParagraph is set.
        if (token == QXmlStreamReader::Characters && depthInParagraph)
            out.paragraphs.last() += xml.text();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"style" && xml.namespaceUri() == style) {
            styleName = a.value(style, QLatin1String("name")).toString();
        } else if (xml.name() == u"text-properties") {
            styleIsArial12 = a.value(style, QLatin1String("font-name")) == u"Arial" &&
                             a.value(fo, QLatin1String("font-size")) == u"12pt";
        } else if (xml.name() == u"p" && xml.namespaceUri() == text) {
            out.paragraphs.append(QString());
            out.arial12 = out.arial12 && a.value(text, QLatin1String("style-name")) == styleName &&
                          styleIsArial12;
            depthInParagraph = 1;
        } else if (xml.name() == u"s" && xml.namespaceUri() == text) {
            // text:s stands for c spaces, or one space when c is absent; for example c="2" adds
            // two spaces.
            const int count = a.hasAttribute(text, QLatin1String("c"))
                                  ? a.value(text, QLatin1String("c")).toInt()
                                  : 1;
            out.paragraphs.last() += QString(count, u' ');
        } else if (xml.name() == u"tab" && xml.namespaceUri() == text) {
            out.paragraphs.last() += u'\t';
        }
    }
    // The package must open with an uncompressed "mimetype" member that has
    // no extra field, so the media type stands at byte 38 of the file.
    const QByteArray mediaType = "application/vnd.oasis.opendocument.text";
    // The local file header is 30 bytes long and is followed directly by the member name and then
    // its data, so the 8-byte name "mimetype" and the media type must start at offset 30.
    out.wellFormed = !xml.hasError() && members.first().stored &&
                     bytes.mid(30, 8 + mediaType.size()) == "mimetype" + mediaType &&
                     member(members, "META-INF/manifest.xml").contains("content.xml");
}

// --- Rich Text Format -------------------------------------------------------

// Just enough of an RTF reader for what the writer produces: groups, the
// font table, \par, \tab, \uN with one fallback character, \f and \fs.
void readRtf(const QByteArray& rtf, ReadBack& out)
{
    QString paragraph;
    QString fontTable;
    int depth = 0;
    int fontTableDepth = 0;
    // Each pass handles one character, or one control word together with its parameter and the
    // space that ends it.
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
            // Closing the group that held \fonttbl ends font-table mode, so later text goes back
            // to the paragraph.
            if (depth < fontTableDepth)
                fontTableDepth = 0;
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        // Text inside the font table is kept apart so that font names never reach a paragraph.
        QString& sink = fontTableDepth ? fontTable : paragraph;
        if (c != '\\') {
            sink += QLatin1Char(c);
            continue;
        }
        const char next = rtf.at(++i);
        // A backslash followed by a non-letter, such as \{ or \\, stands for that character
        // itself.
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            sink += QLatin1Char(next);
            continue;
        }
        qsizetype end = i;
        while (std::isalpha(static_cast<unsigned char>(rtf.at(end))))
            ++end;
        const QByteArray word = rtf.mid(i, end - i);
        qsizetype numberEnd = end;
        // The parameter is an optional '-' and digits, so "\fs24" gives word "fs" and number 24.
        while (rtf.at(numberEnd) == '-' ||
               std::isdigit(static_cast<unsigned char>(rtf.at(numberEnd))))
            ++numberEnd;
        const int number = rtf.mid(end, numberEnd - end).toInt();
        // A single space after a control word is its delimiter and is consumed: i lands on it, and
        // the loop's ++i moves past it.
        i = rtf.at(numberEnd) == ' ' ? numberEnd : numberEnd - 1;
        if (word == "fonttbl") {
            fontTableDepth = depth;
        } else if (word == "par") {
            out.paragraphs.append(paragraph);
            paragraph.clear();
        } else if (word == "tab") {
            sink += u'\t';
        } else if (word == "u") {
            sink += QChar(static_cast<char16_t>(static_cast<qint16>(number)));
            ++i; // the fallback character
        } else if (word == "fs") {
            out.arial12 = out.arial12 && number == 24;
        } else if (word == "f") {
            // Every \f, including the one declaring a font inside the table, must select font 0.
            out.arial12 = out.arial12 && number == 0;
        }
    }
    // Well formed means the groups balance, no text follows the last \par, and the data starts
    // with the RTF version 1 header.
    out.wellFormed = depth == 0 && paragraph.isEmpty() && rtf.startsWith("{\\rtf1");
    out.arial12 = out.arial12 && fontTable.contains(QStringLiteral("Arial;"));
}

ReadBack readBack(const QString& path)
{
    ReadBack out;
    const QByteArray bytes = fileBytes(path);
    // The RTF check looks only at the content, so a .doc name that was written as RTF is read as
    // RTF.
    if (bytes.startsWith("{\\rtf")) {
        out.format = WordFormat::Rtf;
        readRtf(bytes, out);
        return out;
    }
    const QList<ZipMember> members = readZip(path);
    if (members.isEmpty()) {
        out.wellFormed = false;
        return out;
    }
    // Every XML and relationships member must parse, whichever format this turns out to be.
    for (const ZipMember& m : members) {
        if (m.name.endsWith(".xml") || m.name.endsWith(".rels"))
            out.wellFormed = out.wellFormed && isWellFormedXml(m.content);
    }
    // Saved because readOdt and readDocx overwrite wellFormed with their own structural checks.
    const bool wellFormedMembers = out.wellFormed;
    if (members.first().name == "mimetype") {
        out.format = WordFormat::Odt;
        readOdt(bytes, members, out);
    } else {
        readDocx(members, out);
    }
    out.wellFormed = out.wellFormed && wellFormedMembers;
    return out;
}

struct FormatCase {
    const char* fileName;
    WordFormat format;
};

// The extension is matched case-insensitively, only the last suffix counts, .doc gives RTF, and
// unknown or missing extensions give DOCX.
const FormatCase kFormatCases[] = {
    {"report.doc", WordFormat::Rtf},     {"REPORT.RTF", WordFormat::Rtf},
    {"report.docx", WordFormat::Docx},   {"report.odt", WordFormat::Odt},
    {"report.txt", WordFormat::Docx},    {"report", WordFormat::Docx},
    {"report.doc.odt", WordFormat::Odt},
};

TEST(WordExport, FormatFollowsTheExtension)
{
    for (const FormatCase& c : kFormatCases)
        EXPECT_EQ(wordFormatForPath(QString::fromLatin1(c.fileName)), c.format) << c.fileName;
    // A ".odt" in a directory name does not count; only the file name's own suffix does.
    EXPECT_EQ(wordFormatForPath(QStringLiteral("/a/b.odt/report")), WordFormat::Docx);
    EXPECT_TRUE(IsWordInstalled());
}

class WordDocument : public ::testing::TestWithParam<FormatCase>
{
protected:
    // Each test gets a fresh temporary directory, which QTemporaryDir deletes when the fixture is
    // destroyed.
    QString path() const { return m_dir.filePath(QString::fromLatin1(GetParam().fileName)); }
    QTemporaryDir m_dir;
};

TEST_P(WordDocument, HoldsEachLineAsOneArial12ParagraphInOrder)
{
    // The lines cover an empty paragraph, leading, double and trailing spaces, a tab, characters
    // special to XML and to RTF, non-Latin scripts, characters beyond the BMP, and characters that
    // cannot appear in the output.
    const QStringList lines = {
        QStringLiteral("First line"),
        QString(),
        QStringLiteral("  two  spaces\tand a tab "),
        QStringLiteral("Markup <a href=\"x\"> & 'quotes' ]]>"),
        QStringLiteral("RTF {braces} and \\backslash\\ \\par"),
        QStringLiteral("Ελληνικά Русский Ünïcode ÿ€"),
        QStringLiteral("Beyond the BMP: \U0001D11E\U0001F600"),
        QString::fromUtf16(u"Controls\x01\x0B\x1F dropped\xFFFE and lone \xD800 surrogate"),
    };
    QStringList expected = lines;
    // The C0 controls U+0001, U+000B and U+001F are dropped, while the noncharacter U+FFFE and the
    // lone surrogate U+D800 each become U+FFFD.
    expected.last() = QString::fromUtf16(u"Controls dropped\xFFFD and lone \xFFFD surrogate");

    exportWordDocument(path(), lines);
    const ReadBack doc = readBack(path());
    EXPECT_EQ(doc.format, GetParam().format);
    EXPECT_TRUE(doc.wellFormed);
    EXPECT_TRUE(doc.arial12);
    EXPECT_EQ(doc.paragraphs, expected);
}

TEST_P(WordDocument, EmptyEditorGivesAnEmptyDocument)
{
    exportWordDocument(path(), {});
    const ReadBack doc = readBack(path());
    EXPECT_EQ(doc.format, GetParam().format);
    EXPECT_TRUE(doc.wellFormed);
    EXPECT_TRUE(doc.paragraphs.join(QString()).isEmpty());
    // An empty export may hold zero paragraphs or a single empty one.
    EXPECT_LE(doc.paragraphs.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Extensions, WordDocument, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) {
                             std::string name = info.param.fileName;
                             // Test names may contain only letters, digits and underscores, so
                             // "report.doc.odt" becomes "report_doc_odt".
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
} // namespace scrivo
