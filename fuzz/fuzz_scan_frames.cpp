// SPDX-License-Identifier: GPL-3.0-or-later
// The page assembler on whatever a scanner announces and sends: any frame
// formats and byte runs give either an error or a picture as wide as the
// announced lines, no taller than announced, whose pixels are the ones a
// plain per-sample reading of the received bytes gives. Every byte run is a
// heap block of its own size, so a read past its end is caught.
#include "scan/core/scanframe.h"
#include "support/fuzzsupport.h"

#include <cstring>
#include <memory>

using namespace scrivo;
using Kind = FrameFormat::Kind;

namespace
{

struct SentFrame {
    FrameFormat format;
    QByteArray kept; // the bytes within the announced size
};

int pickInt(fuzz::InputReader& input, int small)
{
    // Mostly small values; now and then any 32-bit number.
    if (input.byte() % 16 != 0)
        return input.below(small) - 1;
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | input.byte();
    return int(v);
}

FrameFormat pickFormat(fuzz::InputReader& input)
{
    FrameFormat f;
    const uint8_t choice = input.byte();
    f.kind = Kind(choice % 5);
    f.lastFrame = (choice & 8) != 0;
    const int depths[] = {1, 8, 16, 8, 1, 16, 4, 0};
    f.depth = depths[(choice >> 4) % 8];
    f.pixelsPerLine = pickInt(input, 40);
    const int samples = f.kind == Kind::Rgb ? 3 : 1;
    const qint64 needed = (qint64(f.pixelsPerLine) * samples * f.depth + 7) / 8;
    // Usually the bytes the pixels need plus some padding.
    const int pad = pickInt(input, 6);
    f.bytesPerLine = pad >= -1 && pad < 5 && needed < (1 << 30) ? int(needed) + pad : pad;
    f.lines = pickInt(input, 8);
    return f;
}

uchar referenceSample(const QByteArray& line, qsizetype index, int depth, bool blackBits)
{
    if (depth == 1) {
        const bool set = (uchar(line[index / 8]) >> (7 - index % 8)) & 1;
        return set == blackBits ? 0 : 255;
    }
    if (depth == 16) {
        quint16 value;
        std::memcpy(&value, line.constData() + index * 2, 2);
        return uchar(value >> 8);
    }
    return uchar(line[index]);
}

QRgb referencePixel(const QList<SentFrame>& frames, int x, int y)
{
    int rgb[3] = {0, 0, 0};
    for (const SentFrame& frame : frames) {
        const FrameFormat& f = frame.format;
        const QByteArray line = frame.kept.mid(qsizetype(y) * f.bytesPerLine, f.bytesPerLine);
        switch (f.kind) {
        case Kind::Gray:
            rgb[0] = rgb[1] = rgb[2] = referenceSample(line, x, f.depth, true);
            break;
        case Kind::Rgb:
            for (int c = 0; c < 3; ++c)
                rgb[c] = referenceSample(line, qsizetype(x) * 3 + c, f.depth, false);
            break;
        default:
            rgb[int(f.kind) - int(Kind::Red)] = referenceSample(line, x, f.depth, false);
        }
    }
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

void checkPicture(const PageAssembler& page, const QList<SentFrame>& frames)
{
    QString error;
    const QImage image = page.picture(&error);
    if (image.isNull()) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    const FrameFormat& first = frames.constFirst().format;
    int height = INT_MAX;
    for (const SentFrame& frame : frames) {
        height = std::min<qint64>(height, frame.kept.size() / frame.format.bytesPerLine);
    }
    FUZZ_CHECK(image.width() == first.pixelsPerLine, QString::number(image.width()));
    FUZZ_CHECK(image.height() == height && height >= 1, QString::number(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            FUZZ_CHECK(image.pixel(x, y) == referencePixel(frames, x, y),
                       QStringLiteral("pixel %1,%2").arg(x).arg(y));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    PageAssembler page;
    QList<SentFrame> frames;
    qint64 sent = 0;
    QString error;
    const int frameCount = 1 + input.below(4);
    for (int i = 0; i < frameCount; ++i) {
        SentFrame frame{pickFormat(input), {}};
        if (!page.beginFrame(frame.format, &error)) {
            FUZZ_CHECK(!error.isEmpty());
            FUZZ_CHECK(page.picture(&error).isNull());
            return 0;
        }
        const qint64 room = frame.format.lines >= 0
                                ? qint64(frame.format.lines) * frame.format.bytesPerLine
                                : PageAssembler::kMaxFrameBytes;
        for (int runs = input.below(4); runs > 0; --runs) {
            const int length = input.byte() * 3 + input.below(3);
            // A separate block of exactly the run's size.
            std::unique_ptr<char[]> block(new char[size_t(std::max(length, 1))]);
            for (int k = 0; k < length; ++k)
                block[k] = char(input.byte());
            FUZZ_CHECK(page.append(block.get(), length, &error), error);
            sent += length;
            const qint64 left = std::max<qint64>(room - frame.kept.size(), 0);
            frame.kept += QByteArray(block.get(), qsizetype(std::min<qint64>(length, left)));
        }
        FUZZ_CHECK(page.receivedBytes() == sent);
        frames.append(frame);
        // A frame must bring one whole line; three colour passes form a page.
        const bool pass = frame.format.kind != Kind::Gray && frame.format.kind != Kind::Rgb;
        const bool fits = frame.kept.size() >= frame.format.bytesPerLine &&
                          !(frame.format.lastFrame && pass && frames.size() != 3);
        const bool ended = page.endFrame(&error);
        FUZZ_CHECK(ended == fits, error);
        if (!ended) {
            FUZZ_CHECK(!error.isEmpty() && page.picture(&error).isNull());
            return 0;
        }
        if (page.complete())
            break;
    }
    if (!page.complete()) {
        FUZZ_CHECK(page.picture(&error).isNull());
        return 0;
    }
    const FrameFormat& first = frames.constFirst().format;
    if (first.lines >= 0)
        FUZZ_CHECK(page.expectedBytes() ==
                   qint64(first.lines) * first.bytesPerLine * frames.size());
    checkPicture(page, frames);
    return 0;
}
