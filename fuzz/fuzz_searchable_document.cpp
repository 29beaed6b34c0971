// SPDX-License-Identifier: GPL-3.0-or-later
// The searchable PDF writer on any bytes as the user's PDF: it keeps the
// file's pages and lays a text layer over those asked for, or names the file
// as unusable and writes nothing; it never fails in any other way than with
// a ScrivoError, and what it writes is a whole PDF with the pages asked for.
// A file it would not keep is known beforehand, without writing.
#include "common/core/error.h"
#include "ocr/core/searchabledocument.h"
#include "support/fuzzsupport.h"

#include <QFile>
#include <qpdf/QPDF.hh>

using namespace scrivo;

namespace
{

// A text layer as the engine's renderer makes one: a page of invisible text.
QByteArray textLayer()
{
    const QByteArray content = "BT 3 Tr /F1 12 Tf 10 50 Td (Fuzz) Tj ET";
    QByteArray pdf = "%PDF-1.4\n1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj\n"
                     "2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>> endobj\n"
                     "3 0 obj <</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources "
                     "<</Font <</F1 4 0 R>>>> /Contents 5 0 R>> endobj\n"
                     "4 0 obj <</Type /Font /Subtype /Type1 /BaseFont /Helvetica>> endobj\n";
    pdf += "5 0 obj <</Length " + QByteArray::number(content.size()) + ">> stream\n" + content +
           "\nendstream endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n";
    return pdf;
}

int pagesOf(const QString& path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    return int(pdf.getAllPages().size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader input(data, size);
    const int asked = 1 + input.below(3);
    const int layered = input.byte();
    QList<SearchablePdfPage> pages;
    for (int i = 0; i < asked; ++i) {
        pages.append(SearchablePdfPage::ofPdf(QString(), input.below(4)));
        if (layered & (1 << i))
            pages.last().textLayer = textLayer();
    }
    const QString source = fuzz::writeInputFile(input.rest(), QStringLiteral("input.pdf"));
    for (SearchablePdfPage& page : pages)
        page.sourcePdf = source;
    const QString output = fuzz::scratchFolder() + QStringLiteral("output.pdf");
    QFile::remove(output);
    // A batch decides on its stand-in document by this answer.
    const QString unusable = unusablePdfSource(pages);
    FUZZ_CHECK(unusable.isEmpty() || unusable == source, unusable);
    try {
        const SearchablePdfOutcome outcome = writeSearchablePdf(output, pages, QStringLiteral("F"));
        // It assumes every page recognised: it may refuse a file whose
        // damaged pages the save leaves alone, never the other way round.
        FUZZ_CHECK(outcome.saved || !unusable.isEmpty());
        if (!outcome.saved) {
            FUZZ_CHECK(outcome.unusableSource == source, outcome.unusableSource);
            FUZZ_CHECK(!QFile::exists(output));
            return 0;
        }
        FUZZ_CHECK(outcome.pagesWithText + outcome.pagesKeptWithOwnText +
                       outcome.pagesNotRecognised ==
                   asked);
        FUZZ_CHECK(pagesOf(output) == asked, QString::number(pagesOf(output)));
    } catch (const ScrivoError&) {
        FUZZ_CHECK(!QFile::exists(output));
    }
    return 0;
}
