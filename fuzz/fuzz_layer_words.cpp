// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a text layer's drawing read and replaced: any drawing is read
// to its end, a drawing whose words are put back as they were comes out
// unchanged, and replaced words read back as given.
#include "ocr/core/layerwords.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray drawing = fuzz::bytesOf(data, size);
    const std::optional<QStringList> words = layerWords(drawing);
    if (!words)
        return 0;
    const std::optional<QByteArray> same = replaceLayerWords(drawing, *words);
    FUZZ_CHECK(same && *same == drawing);
    // Every third word deleted (a word drawn without glyphs stays), the
    // others longer by two words.
    QStringList changed;
    QStringList expected;
    for (qsizetype i = 0; i < words->size(); ++i) {
        changed.append(i % 3 == 0 ? QString() : words->at(i) + QStringLiteral("x y"));
        if (!changed.last().isEmpty() || words->at(i).isEmpty())
            expected.append(changed.last());
    }
    const std::optional<QByteArray> redrawn = replaceLayerWords(drawing, changed);
    FUZZ_CHECK(redrawn.has_value());
    const std::optional<QStringList> again = layerWords(*redrawn);
    FUZZ_CHECK(again.has_value() && *again == expected);
    return 0;
}
