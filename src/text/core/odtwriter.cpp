// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/documenttext.h"
#include "text/core/wordformats.h"
#include "text/core/zipbuilder.h"

#include <QXmlStreamWriter>

namespace scrivo
{

namespace
{

// Namespace URIs of the ODF vocabularies; the prefixes are bound to them in startOfficeDocument.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString kMediaType = QStringLiteral("application/vnd.oasis.opendocument.text");
// The automatic paragraph style defined in content.xml that each paragraph names.
const QString kParagraphStyle = QStringLiteral("P1");

// Writes the prolog, binds the prefixes, and opens the root with office:version 1.2 plus a
// font-face-decls block declaring Arial; the root stays open for the caller.
void startOfficeDocument(QXmlStreamWriter& xml, const QString& root)
{
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeNamespace(kOffice, QStringLiteral("office"));
    xml.writeNamespace(kStyle, QStringLiteral("style"));
    xml.writeNamespace(kText, QStringLiteral("text"));
    xml.writeNamespace(kFo, QStringLiteral("fo"));
    xml.writeNamespace(kSvg, QStringLiteral("svg"));
    xml.writeStartElement(kOffice, root);
    xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeStartElement(kOffice, QStringLiteral("font-face-decls"));
    xml.writeEmptyElement(kStyle, QStringLiteral("font-face"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Arial"));
    xml.writeAttribute(kSvg, QStringLiteral("font-family"), QStringLiteral("Arial"));
    xml.writeAttribute(kStyle, QStringLiteral("font-family-generic"), QStringLiteral("swiss"));
    // Closes only font-face-decls; the root element is still open.
    xml.writeEndElement();
}

void writeArial12(QXmlStreamWriter& xml)
{
    // The attributes written after writeEmptyElement attach to text-properties: fo:font-size sets
    // the western size, the style: attributes the Asian and complex scripts.
    xml.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
    for (const char* name : {"font-name", "font-name-asian", "font-name-complex"})
        xml.writeAttribute(kStyle, QLatin1String(name), QStringLiteral("Arial"));
    xml.writeAttribute(kFo, QStringLiteral("font-size"), QStringLiteral("12pt"));
    for (const char* size : {"font-size-asian", "font-size-complex"})
        xml.writeAttribute(kStyle, QLatin1String(size), QStringLiteral("12pt"));
}

// ODF collapses runs of blanks and drops leading ones, so every blank that
// is not a lone one between other characters is written as <text:s>.
void writeParagraphText(QXmlStreamWriter& xml, const QString& text)
{
    // The text is read as tabs, runs of other characters, and runs of spaces, each written in its
    // own way.
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\t') {
            xml.writeEmptyElement(kText, QStringLiteral("tab"));
            ++i;
            continue;
        }
        if (c != u' ') {
            const qsizetype start = i;
            // A run of non-blank characters stops at a space or tab; writeCharacters escapes XML
            // specials in it.
            while (i < text.size() && text.at(i) != u' ' && text.at(i) != u'\t')
                ++i;
            xml.writeCharacters(text.mid(start, i - start));
            continue;
        }
        qsizetype run = 0;
        // run counts the consecutive spaces starting at i; it is at least 1 here.
        while (i + run < text.size() && text.at(i + run) == u' ')
            ++run;
        // Examples: "a b" writes a plain space; "a  b" has run 2 and writes text:s c="2"; " a"
        // starts at 0 and "a\t b" follows a tab, so both write text:s c="1".
        const bool inner =
            i > 0 && i + run < text.size() && text.at(i - 1) != u'\t' && text.at(i + run) != u'\t';
        if (run == 1 && inner) {
            xml.writeCharacters(QStringLiteral(" "));
        } else {
            xml.writeEmptyElement(kText, QStringLiteral("s"));
            xml.writeAttribute(kText, QStringLiteral("c"), QString::number(run));
        }
        i += run;
    }
}

QByteArray contentPart(const QStringList& lines)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startOfficeDocument(xml, QStringLiteral("document-content"));
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), kParagraphStyle);
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    writeArial12(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kOffice, QStringLiteral("body"));
    xml.writeStartElement(kOffice, QStringLiteral("text"));
    // An empty list still gives one empty paragraph in the body.
    const QStringList paragraphs = lines.isEmpty() ? QStringList{QString()} : lines;
    for (const QString& line : paragraphs) {
        xml.writeStartElement(kText, QStringLiteral("p"));
        xml.writeAttribute(kText, QStringLiteral("style-name"), kParagraphStyle);
        // Lines are cleaned first, so any tab reaching writeParagraphText is a real one.
        writeParagraphText(xml, documentSafeText(line));
        xml.writeEndElement();
    }
    // Closes office:text, office:body and the document-content root.
    xml.writeEndDocument();
    return out;
}

QByteArray stylesPart()
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startOfficeDocument(xml, QStringLiteral("document-styles"));
    xml.writeStartElement(kOffice, QStringLiteral("styles"));
    xml.writeStartElement(kStyle, QStringLiteral("default-style"));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    writeArial12(xml);
    // Closes default-style, office:styles and the document-styles root.
    xml.writeEndDocument();
    return out;
}

QByteArray manifestPart()
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeNamespace(kManifest, QStringLiteral("manifest"));
    xml.writeStartElement(kManifest, QStringLiteral("manifest"));
    xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.2"));
    // Manifest entries for the package root and each XML part; the paths must match the entry
    // names in buildOdtDocument.
    const QList<std::pair<QString, QString>> files = {
        {QStringLiteral("/"), kMediaType},
        {QStringLiteral("content.xml"), QStringLiteral("text/xml")},
        {QStringLiteral("styles.xml"), QStringLiteral("text/xml")},
    };
    for (const auto& [path, type] : files) {
        xml.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
        xml.writeAttribute(kManifest, QStringLiteral("full-path"), path);
        if (path == QStringLiteral("/"))
            xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.2"));
        xml.writeAttribute(kManifest, QStringLiteral("media-type"), type);
    }
    xml.writeEndDocument();
    return out;
}

} // namespace

// The third field false stores mimetype uncompressed, and it is passed first so it becomes the
// first entry.
QByteArray buildOdtDocument(const QStringList& lines)
{
    // ODF readers recognise the package by an uncompressed `mimetype` entry
    // at the very start of the file.
    return buildZip({
        {"mimetype", kMediaType.toLatin1(), false},
        {"content.xml", contentPart(lines)},
        {"styles.xml", stylesPart()},
        {"META-INF/manifest.xml", manifestPart()},
    });
}

} // namespace scrivo
