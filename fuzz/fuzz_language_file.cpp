// SPDX-License-Identifier: GPL-3.0-or-later
// An interface language file, loaded the way start-up loads it: any bytes
// load, and every "{English}translation" line is what the lookup gives for
// its English text (the first such line wins; an empty one keeps English).
#include "common/core/translation.h"
#include "support/fuzzsupport.h"

#include <QSet>

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInputFile(fuzz::bytesOf(data, size),
                                              QStringLiteral("app/Languages/Fuzz.lang.txt"));
    TranslationState state;
    state.load(fuzz::scratchFolder() + QStringLiteral("app"), QStringLiteral("Fuzz.lang.txt"),
               QStringLiteral("de_DE"));
    FUZZ_CHECK(state.activeFilePath() == path, state.activeFilePath());
    FUZZ_CHECK(state.activeLanguageName() == u"Fuzz");

    QSet<QString> seen;
    for (const QString& line : state.lines()) {
        FUZZ_CHECK(!line.contains(u'\n'), line);
        const qsizetype close = line.indexOf(u'}');
        if (!line.startsWith(u'{') || close < 0)
            continue;
        const QString english = line.mid(1, close - 1);
        if (seen.contains(english))
            continue;
        seen.insert(english);
        const QString text = line.mid(close + 1);
        FUZZ_CHECK(state.translate(english) == (text.isEmpty() ? english : text), english);
        FUZZ_CHECK(ReadLanguageInfo(english, state.lines()) == text, english);
        // A translation with fewer placeholders than arguments keeps its text.
        const QString filled = FormatText(text, {});
        FUZZ_CHECK(filled.size() <= text.size(), filled);
    }
    return 0;
}
