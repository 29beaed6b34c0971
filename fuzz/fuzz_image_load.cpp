// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files in every format Qt reads here, opened both ways the window
// opens them (full size by extension, shrunk by content), then every command
// of the Image menu on the result, checked against the per-pixel reference.
#include "common/core/error.h"
#include "image/core/imagecommand.h"
#include "image/core/imageloading.h"
#include "image/core/rgbimage.h"
#include "reference_ops.h"
#include "support/fuzzsupport.h"
#include "support/imagecheck.h"

#include <QImageReader>

using namespace scrivo;

namespace
{

// Larger pictures only cost time: the commands' own tests cover size.
constexpr qsizetype kMaxCommandPixels = 96 * 96;

QByteArrayList readableFormats()
{
    static const QByteArrayList formats = [] {
        fuzz::ensureApplication();
        // Decoding stays within a small budget, so that a header announcing a
        // huge picture is refused quickly rather than allocated. The loader
        // raises Qt's ceiling to the machine's on its first use, so that use
        // comes first.
        try {
            (void)loadImageFullSize(fuzz::scratchFolder() + QStringLiteral("missing.png"));
        } catch (const ScrivoError&) {
        }
        QImageReader::setAllocationLimit(64);
        // The HEIF formats the loader adds have a target of their own
        // (fuzz_heif_picture); leaving them out keeps the seeds' first bytes
        // on the formats they were made for.
        QByteArrayList formats = QImageReader::supportedImageFormats();
        formats.removeIf([](const QByteArray& format) {
            return format == "avif" || format == "heic" || format == "heif" || format == "hif";
        });
        return formats;
    }();
    return formats;
}

void runCommands(const QImage& picture)
{
    if (picture.isNull() || qsizetype(picture.width()) * picture.height() > kMaxCommandPixels)
        return;
    const QImage opaque = toOpaqueRgb32(picture);
    const QString laid = fuzz::imageDifference(opaque, fuzz::composeOverWhiteReference(picture));
    FUZZ_CHECK(laid.isEmpty(), laid);
    for (ImageCommand command : kImageCommands) {
        const QImage result = applyImageCommand(command, picture);
        FUZZ_CHECK(result.format() == QImage::Format_RGB32);
        const QString difference =
            fuzz::imageDifference(result, test::reference::apply(command, opaque));
        FUZZ_CHECK(difference.isEmpty(), QString::number(int(command)) + u": " + difference);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayList& formats = readableFormats();
    // The first byte picks the extension, from Qt's list of readable formats
    // (the seeds were made with Debian 12's Qt and image plugins).
    fuzz::InputReader input(data, size);
    const QByteArray format = formats.at(input.below(int(formats.size())));
    const QString path = fuzz::writeInputFile(input.rest(), QStringLiteral("picture.") +
                                                                QString::fromLatin1(format));
    try {
        runCommands(loadImageFullSize(path));
    } catch (const ScrivoError&) {
    }
    try {
        const QImage shrunk = loadImageDownscaledFile(path, 80, 60);
        FUZZ_CHECK(shrunk.width() <= 80 && shrunk.height() <= 60);
        runCommands(shrunk);
    } catch (const ScrivoError&) {
    }
    return 0;
}
