// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/documenttext.h"
#include "text/core/wordformats.h"
#include "text/core/zipbuilder.h"

#include <QXmlStreamWriter>

namespace scrivo
{

namespace
{

// Every w: element and attribute in the document and styles parts is qualified with this
// namespace.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kPackageRels =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kOfficeRels =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Default entries type all .rels and .xml parts by extension; the Overrides give the two Word
// parts their own types, and their paths must match the entry names passed to buildZip below.
constexpr char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(</Types>)";

// Builds a relationships part holding one relationship with Id rId1; type is appended to the
// officeDocument relationships namespace, so "styles" gives ".../relationships/styles". The target
// is resolved relative to the part that owns the .rels file.
QByteArray relationships(const QString& type, const QString& target)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(kPackageRels);
    xml.writeStartElement(kPackageRels, QStringLiteral("Relationships"));
    xml.writeStartElement(kPackageRels, QStringLiteral("Relationship"));
    xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId1"));
    xml.writeAttribute(QStringLiteral("Type"), kOfficeRels + u'/' + type);
    xml.writeAttribute(QStringLiteral("Target"), target);
    // writeEndDocument closes the still-open Relationship and Relationships elements.
    xml.writeEndDocument();
    return out;
}

// Arial 12 pt (w:sz counts half-points) for every script of the run.
void writeArial12(QXmlStreamWriter& xml)
{
    xml.writeStartElement(kW, QStringLiteral("rPr"));
    xml.writeEmptyElement(kW, QStringLiteral("rFonts"));
    // The attributes written after writeEmptyElement land on that empty rFonts element, so all
    // four font slots are set to Arial.
    for (const char* slot : {"ascii", "hAnsi", "cs", "eastAsia"})
        xml.writeAttribute(kW, QLatin1String(slot), QStringLiteral("Arial"));
    for (const char* size : {"sz", "szCs"}) {
        xml.writeEmptyElement(kW, QLatin1String(size));
        // Half-points: 24 is 12 pt.
        xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("24"));
    }
    xml.writeEndElement();
}

void writeRunText(QXmlStreamWriter& xml, const QString& text)
{
    // Each tab becomes a w:tab between pieces: "a\tb" gives t(a), tab, t(b); "\tx" gives ["",
    // "x"], so a tab then t(x), with no w:t for the empty piece.
    const QStringList pieces = text.split(u'\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEmptyElement(kW, QStringLiteral("tab"));
        if (pieces.at(i).isEmpty())
            continue;
        xml.writeStartElement(kW, QStringLiteral("t"));
        // Without xml:space="preserve" a reader may trim leading or trailing spaces of the piece.
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(pieces.at(i));
        xml.writeEndElement();
    }
}

void writeParagraph(QXmlStreamWriter& xml, const QString& line)
{
    xml.writeStartElement(kW, QStringLiteral("p"));
    xml.writeStartElement(kW, QStringLiteral("pPr"));
    // Run properties inside pPr format the paragraph mark itself, so even a paragraph without a
    // run is Arial 12 tall.
    writeArial12(xml); // the paragraph mark
    xml.writeEndElement();
    // A line that is empty once cleaned, e.g. one holding only control characters, yields a
    // paragraph with no run at all.
    const QString text = documentSafeText(line);
    if (!text.isEmpty()) {
        xml.writeStartElement(kW, QStringLiteral("r"));
        writeArial12(xml);
        writeRunText(xml, text);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void startWordPart(QXmlStreamWriter& xml, const QString& root)
{
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    // The w prefix is declared on the root, so every descendant qualified with kW reuses it.
    xml.writeNamespace(kW, QStringLiteral("w"));
    xml.writeStartElement(kW, root);
}

QByteArray documentPart(const QStringList& lines)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startWordPart(xml, QStringLiteral("document"));
    xml.writeStartElement(kW, QStringLiteral("body"));
    for (const QString& line : lines)
        writeParagraph(xml, line);
    if (lines.isEmpty())
        writeParagraph(xml, QString()); // a document always holds one paragraph
    // writeEndDocument closes the open body and document elements.
    xml.writeEndDocument();
    return out;
}

// Defaults so that text typed later into the document is Arial 12 pt too.
QByteArray stylesPart()
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startWordPart(xml, QStringLiteral("styles"));
    xml.writeStartElement(kW, QStringLiteral("docDefaults"));
    xml.writeStartElement(kW, QStringLiteral("rPrDefault"));
    writeArial12(xml);
    // writeArial12 has closed rPr; writeEndDocument closes rPrDefault, docDefaults and styles.
    xml.writeEndDocument();
    return out;
}

} // namespace

QByteArray buildDocxDocument(const QStringList& lines)
{
    // The styles relationship lives in word/_rels, so its target "styles.xml" resolves to
    // word/styles.xml, the entry listed below.
    return buildZip({
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels",
         relationships(QStringLiteral("officeDocument"), QStringLiteral("word/document.xml"))},
        {"word/_rels/document.xml.rels",
         relationships(QStringLiteral("styles"), QStringLiteral("styles.xml"))},
        {"word/document.xml", documentPart(lines)},
        {"word/styles.xml", stylesPart()},
    });
}

} // namespace scrivo
