// SPDX-License-Identifier: GPL-3.0-or-later
// The page count the batch window reads from a pdfinfo run's captured
// output. The tool prints whatever a damaged PDF's metadata holds, so any
// output must give a count of 0 or more, and the last "Pages:" line must
// decide it whatever stands before it.
#include "batch/core/pdftools.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The runner decodes the tool's bytes this way.
    const QString output = QString::fromLocal8Bit(fuzz::bytesOf(data, size));
    const int pages = pageCountFromPdfInfo(output);
    FUZZ_CHECK(pages >= 0, QString::number(pages));
    if (pages > 0)
        FUZZ_CHECK(output.contains(QStringLiteral("pages:"), Qt::CaseInsensitive), output);

    // A line after all of it wins; one before it counts only when the
    // output names no count of its own.
    const int after = pageCountFromPdfInfo(output + QStringLiteral("\nPages:          7\n"));
    FUZZ_CHECK(after == 7, QString::number(after));
    const int before = pageCountFromPdfInfo(QStringLiteral("Pages: 7\n") + output);
    if (pages > 0)
        FUZZ_CHECK(before == pages, QString::number(before));
    else
        FUZZ_CHECK(before == 0 || before == 7, QString::number(before));

    // Windows line ends and blanks around the line change nothing.
    QString crlf = output;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    FUZZ_CHECK(pageCountFromPdfInfo(crlf) == pages, crlf);
    return 0;
}
