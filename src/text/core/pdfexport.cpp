// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/pdfexport.h"

#include "common/core/atomicfile.h"
#include "common/core/error.h"
#include "common/core/translation.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace scrivo
{

namespace
{

// Called for each new page as well as the first, so every page draws black text with no fill.
void preparePage(QPainter& painter, const QFont& font)
{
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.setFont(font);
}

QFont pageFont(const PdfExportSettings& settings)
{
    QFont font(settings.fontFamily);
    // A pixel size in page units, not points, so the height matches pdfFontPixelHeight: 10 pt at
    // 96 dpi gives 13.33, rounded to 13.
    font.setPixelSize(pdfFontPixelHeight(settings.pointSize, settings.dpi));
    return font;
}

void drawPages(QPdfWriter& writer, const QStringList& lines, const PdfExportSettings& settings)
{
    QPainter painter;
    if (!painter.begin(&writer))
        throw ScrivoError(TranslateText(QStringLiteral("Could not start the PDF document.")));
    const QFont font = pageFont(settings);
    preparePage(painter, font);
    // A line's top is where its character cell starts; QPainter places text
    // by its baseline, which lies one ascent lower.
    const int ascent = painter.fontMetrics().ascent();
    // With 13 pixels the advance is 13 + 10 = 23.
    const int advance = pdfLineAdvance(settings.pointSize, settings.dpi);
    int top = kPdfMarginTop;
    for (const QString& line : lines) {
        // Checked before drawing: at 96 dpi an A4 page is 1123 high, so tops 50, 73, ... up to
        // 1062 fit (45 lines) and top 1085 starts a new page.
        if (top >= writer.height() - kPdfMarginBottom) {
            writer.newPage();
            // The painter's state is set again after the page break.
            preparePage(painter, font);
            top = kPdfMarginTop;
        }
        painter.drawText(QPoint(kPdfMarginLeft, top + ascent), line);
        top += advance;
    }
    painter.end();
}

} // namespace

int pdfFontPixelHeight(double pointSize, int dpi)
{
    // Never below 1: 0.1 pt at 96 dpi rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(pointSize * dpi / 72.0)));
}

int pdfLineAdvance(double pointSize, int dpi)
{
    return pdfFontPixelHeight(pointSize, dpi) + kPdfLineGap;
}

void exportPdfFile(const QString& path, const QStringList& lines, const PdfExportSettings& settings)
{
    // The PDF is written into the device replaceFileAtomically provides; a ScrivoError thrown by
    // drawPages leaves the lambda through that call.
    replaceFileAtomically(path, [&](QIODevice& device) {
        // The writer stamps the creation date with the current local time.
        QPdfWriter writer(&device);
        writer.setResolution(settings.dpi);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(settings.creator);
        writer.setTitle(settings.title);
        drawPages(writer, lines, settings);
    });
}

} // namespace scrivo
