// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a text layer's drawing spaced for viewers: any drawing is
// read to its end, and only word scalings ever change.
#include "ocr/core/textlayerspacing.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray drawing = fuzz::bytesOf(data, size);
    const QByteArray spaced = closeWordGaps(drawing);
    if (!drawing.contains("Tz"))
        FUZZ_CHECK(spaced == drawing);
    return 0;
}
