// SPDX-License-Identifier: GPL-3.0-or-later
// LanguageCodes.csv, which picks the interface language from the user's
// locale: the first line naming the whole locale wins, else the first naming
// its language part.
#include "common/core/textfile.h"
#include "common/core/translation.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

namespace
{

// The first line whose id is `id`, as the file's own decoding reads it.
QString firstFileFor(const QStringList& lines, const QString& id)
{
    for (const QString& line : lines) {
        const qsizetype comma = line.indexOf(u',');
        if (comma >= 0 && trimControl(line.left(comma)) == id)
            return trimControl(line.mid(comma + 1));
    }
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path =
        fuzz::writeInputFile(fuzz::bytesOf(data, size), QStringLiteral("LanguageCodes.csv"));
    QString text;
    FUZZ_CHECK(readBomTextFile(path, text));
    const QStringList lines = splitTextLines(text);

    QStringList locales = {QStringLiteral("de_DE"), QStringLiteral("fr"), QStringLiteral("pt_BR")};
    for (const QString& line : lines.mid(0, 8)) {
        const qsizetype comma = line.indexOf(u',');
        if (comma >= 0)
            locales << trimControl(line.left(comma)) + QStringLiteral("_XX")
                    << trimControl(line.left(comma));
    }
    for (const QString& locale : locales) {
        const QString chosen = LanguageFileForLocale(path, locale);
        if (locale.isEmpty()) {
            FUZZ_CHECK(chosen.isEmpty());
            continue;
        }
        const QString whole = firstFileFor(lines, locale);
        const QString expected =
            !whole.isNull() ? whole : firstFileFor(lines, locale.section(u'_', 0, 0));
        FUZZ_CHECK(chosen == expected, locale + u" -> " + chosen + u" / " + expected);
    }
    return 0;
}
