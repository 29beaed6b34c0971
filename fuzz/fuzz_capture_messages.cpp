// SPDX-License-Identifier: GPL-3.0-or-later
// What other processes hand to a screen capture: the portal's picture
// address and the line a later start sends over the single-instance channel.
#include "capture/core/instancemessage.h"
#include "capture/core/screenshotanswer.h"
#include "support/fuzzsupport.h"

#include <QVariantMap>

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const uint code = input.below(4);
    const QByteArray bytes = input.rest();

    // A line is understood only as exactly one of the two messages.
    if (const auto request = parseInstanceMessage(bytes)) {
        const QByteArray line = instanceMessage(*request);
        FUZZ_CHECK(bytes == line || bytes == line.chopped(1), QString::fromLatin1(bytes.toHex()));
    }

    const QString uri = QString::fromUtf8(bytes);
    if (const auto path = localPathFromPortalUri(uri)) {
        FUZZ_CHECK(path->startsWith(u'/'), uri);
        FUZZ_CHECK(!path->contains(QChar(0)), uri);
        FUZZ_CHECK(
            !path->contains(QStringLiteral("/../")) && !path->endsWith(QStringLiteral("/..")), uri);
    }
    const ScreenshotAnswer answer = answerFromResponse(code, {{QStringLiteral("uri"), uri}});
    if (answer.kind == ScreenshotAnswer::Kind::Picture)
        FUZZ_CHECK(code == 0 && answer.path == localPathFromPortalUri(uri), uri);
    return 0;
}
