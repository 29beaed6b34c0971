// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// Layout of the PDF export. Positions are in drawing units of the page
// surface: one unit is one screen pixel at `dpi` (the screen's logical
// vertical resolution), so an A4 page is 793 x 1123 units at 96.
struct PdfExportSettings {
    QString fontFamily;    // the editor's font face
    double pointSize = 10; // the editor's font size in points
    int dpi = 96;          // units per inch of the page surface
    QString creator;       // the application's title text
    QString title;         // the document's Title: the source file's name (may be empty)
};

inline constexpr int kPdfMarginLeft = 50;
inline constexpr int kPdfMarginTop = 50;
inline constexpr int kPdfMarginBottom = 50;
inline constexpr int kPdfLineGap = 10;

// The font's pixel height on the page surface (point size x dpi / 72,
// rounded), which is also the text height the lines are drawn with.
int pdfFontPixelHeight(double pointSize, int dpi);

// Distance between the tops of two lines: font pixel height + 10.
int pdfLineAdvance(double pointSize, int dpi);

// Draws the lines as single, never wrapped text lines on A4 portrait pages
// (first top 50, left 50, a new page once the top reaches the page height
// less 50) and replaces the file at path atomically. The text is real PDF
// text; characters the font lacks come from an installed font that has
// them. Throws ScrivoError when the file cannot be written.
void exportPdfFile(const QString& path, const QStringList& lines,
                   const PdfExportSettings& settings);

} // namespace scrivo
