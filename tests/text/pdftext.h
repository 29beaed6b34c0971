// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace scrivo::test
{

// One text line of a PDF page as Poppler's pdftotext sees it: the words in
// order joined by single blanks and the box of the first word, in points.
struct PdfTextLine {
    QString text;
    double left = 0;
    double top = 0;
    double right = 0;
};

// The lines of every page of the PDF at path (pdftotext -bbox), top to
// bottom. Empty list of pages when pdftotext fails.
QList<QList<PdfTextLine>> pdfTextLines(const QString& path);

// The standard output of a Poppler tool; empty when it fails.
QString runPdfTool(const QString& program, const QStringList& args);

// The value of one field of pdfinfo's report ("Creator", "Pages", ...).
QString pdfInfoField(const QString& path, const QString& field);

} // namespace scrivo::test
