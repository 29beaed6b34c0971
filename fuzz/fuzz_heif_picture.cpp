// SPDX-License-Identifier: GPL-3.0-or-later
// A HEIF or AVIF file as a phone saves it: decoded with the size budget the
// loaders give, its size read from the header, and opened by the loader.
#include "common/core/error.h"
#include "image/core/heifpicture.h"
#include "image/core/imageloading.h"
#include "support/fuzzsupport.h"

#include <QImageReader>

using namespace scrivo;

namespace
{

// A header announcing a huge picture is refused before decoding.
constexpr qint64 kBudget = qint64(16) << 20;

// The loader raises Qt's ceiling on its first use; the fuzzer's is lower.
void lowerCeiling()
{
    static const bool lowered = [] {
        fuzz::ensureApplication();
        try {
            (void)loadImageFullSize(fuzz::scratchFolder() + QStringLiteral("missing.heic"));
        } catch (const ScrivoError&) {
        }
        QImageReader::setAllocationLimit(int(kBudget >> 20));
        return true;
    }();
    Q_UNUSED(lowered);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lowerCeiling();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const HeifPicture decoded = decodeHeifPicture(bytes, kBudget);
    // Either a picture or a reason, never both and never neither.
    FUZZ_CHECK(decoded.picture.isNull() != decoded.error.isEmpty(), decoded.error);
    if (!decoded.picture.isNull()) {
        FUZZ_CHECK(qint64(decoded.picture.width()) * decoded.picture.height() * 4 <= kBudget);
        // The header's size is the shown one: what the decoder gave.
        const QSize header = heifPictureSize(bytes);
        FUZZ_CHECK(!header.isValid() || header == decoded.picture.size());
    }
    if (isHeifPicture(bytes.left(64)) || size < 4096) {
        const QString path = fuzz::writeInputFile(bytes, QStringLiteral("photo.heic"));
        try {
            const QImage shrunk = loadImageDownscaledFile(path, 64, 64);
            FUZZ_CHECK(shrunk.width() <= 64 && shrunk.height() <= 64);
        } catch (const ScrivoError&) {
        }
    }
    return 0;
}
