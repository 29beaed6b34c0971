// SPDX-License-Identifier: GPL-3.0-or-later
// A scanned page's picture taken from any bytes: a damaged file, stream or
// picture gives no picture (the page is then drawn), never a crash; a
// picture that comes out has a size and a resolution.
#include "batch/core/scannedpage.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader input(data, size);
    const int page = 1 + input.below(3);
    const QString pdf = fuzz::writeInputFile(input.rest(), QStringLiteral("input.pdf"));
    if (const std::optional<QImage> picture = fullPagePicture(pdf, page)) {
        FUZZ_CHECK(!picture->isNull(), pdf);
        FUZZ_CHECK(picture->dotsPerMeterX() > 0, QString::number(picture->dotsPerMeterX()));
    }
    return 0;
}
