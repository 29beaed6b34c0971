// SPDX-License-Identifier: GPL-3.0-or-later
// The update check's answer from the server, and the update store the check
// keeps: any answer is either refused or gives single-line values that the
// store keeps as they are (the download address through its scrambling).
#include "maker/core/updatecheck.h"
#include "maker/core/updatestore.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const bool storeOnDisk = input.byte() & 1;
    const QString text = QString::fromUtf8(input.rest());
    const UpdateAnswer answer = parseUpdateAnswer(text);
    if (!answer.valid) {
        FUZZ_CHECK(answer.version.isEmpty() && answer.url.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!text.startsWith(QStringLiteral("ERROR")));
    for (const QString& value : {answer.version, answer.url, answer.important})
        FUZZ_CHECK(!value.contains(u'\n') && !value.contains(u'\r'), value);
    FUZZ_CHECK(ReadTag(u"<url>" + answer.url + u"</url>", QStringLiteral("url")) == answer.url,
               answer.url);
    FUZZ_CHECK(unscrambleUrl(scrambleUrl(answer.url)) == answer.url, answer.url);
    (void)isOfferedVersion(answer.version, QStringLiteral("1.0"));

    if (storeOnDisk) {
        const QString path = fuzz::scratchFolder() + QStringLiteral("update.ini");
        {
            UpdateStore store(path);
            store.setCurrentVersion(answer.version);
            store.setCurrentUrl(answer.url);
        }
        const UpdateStore reread(path);
        FUZZ_CHECK(reread.currentVersion() == answer.version, answer.version);
        FUZZ_CHECK(reread.currentUrl() == answer.url, answer.url);
    }
    return 0;
}
