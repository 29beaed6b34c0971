// SPDX-License-Identifier: GPL-3.0-or-later
// The personal word list of spelling: a UTF-8 file, one word per line, that
// the user (or another program) may have edited by hand.
#include "support/fuzzsupport.h"
#include "text/core/personalwords.h"

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QSet<QString> words = parsePersonalWords(fuzz::bytesOf(data, size));
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    for (const QString& word : words) {
        // A word is one line's text: never empty, never with white space,
        // line breaks or NULs inside, and always present in the input.
        FUZZ_CHECK(!word.isEmpty());
        for (QChar c : word)
            FUZZ_CHECK(!c.isSpace() && !c.isNull(), word);
        FUZZ_CHECK(text.contains(word), word);
    }
    // What is written is read back equal.
    const QString path = fuzz::scratchFolder() + QStringLiteral("personal-words.txt");
    writePersonalWords(path, words);
    FUZZ_CHECK(readPersonalWords(path) == words);
    return 0;
}
