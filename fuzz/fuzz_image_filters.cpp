// SPDX-License-Identifier: GPL-3.0-or-later
// The image filters and transforms on pictures of twelve pixel layouts and
// odd sizes: every result equals the per-pixel reference, transparency is laid
// on white exactly, and every vector-unit level of a kernel gives the same
// pixels as the plain one.
#include "image/core/channelmap.h"
#include "image/core/filters.h"
#include "image/core/graylevel.h"
#include "image/core/imagecommand.h"
#include "image/core/rgbimage.h"
#include "reference_ops.h"
#include "support/fuzzsupport.h"
#include "support/imagecheck.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

using namespace scrivo;
namespace reference = scrivo::test::reference;

namespace
{

// Grey, 16-bit, 24-bit, 32-bit and 64-bit pixels, with and without alpha or premultiplication, so
// every conversion path into opaque RGB32 is reached.
constexpr std::array kFormats = {
    QImage::Format_RGB32,
    QImage::Format_ARGB32,
    QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB888,
    QImage::Format_BGR888,
    QImage::Format_RGBA8888,
    QImage::Format_RGBA8888_Premultiplied,
    QImage::Format_RGBX8888,
    QImage::Format_Grayscale8,
    QImage::Format_Grayscale16,
    QImage::Format_RGB16,
    QImage::Format_RGBA64,
};

// A picture of the chosen layout whose bytes come from the input, repeated
// when the input is short.
QImage pictureFrom(fuzz::InputReader& input)
{
    const QImage::Format format = kFormats[std::size_t(input.below(int(kFormats.size())))];
    // Widths run from 1 to 70, so many rows are not a whole number of vector lanes long.
    const int width = 1 + input.below(70);
    const int height = 1 + input.below(9);
    QByteArray bytes = input.rest();
    // A single filler byte keeps the modulo below from dividing by zero.
    if (bytes.isEmpty())
        bytes = QByteArray(1, '\x80');
    QImage image(width, height, format);
    qsizetype at = 0;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        // Every byte of the line is written, padding included, and at runs on across rows, so
        // three input bytes fill a 12-byte row as abcabcabcabc.
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i, ++at)
            row[i] = uchar(bytes[at % bytes.size()]);
    }
    return image;
}

void expectSame(const QImage& actual, const QImage& expected, const char* what)
{
    const QString difference = fuzz::imageDifference(actual, expected);
    FUZZ_CHECK(difference.isEmpty(), QString::fromLatin1(what) + u": " + difference);
}

// The code under test gets the raw picture but the reference gets the picture already laid on
// white, so these checks lean on the conversion checked just before.
void expectCommandsMatchReference(const QImage& picture, const QImage& opaque, int amount,
                                  quint8 threshold, int radius)
{
    for (ImageCommand command : kImageCommands)
        expectSame(applyImageCommand(command, picture), reference::apply(command, opaque),
                   "image command");
    expectSame(AdjustImageBrightness(picture, amount), reference::adjustBrightness(opaque, amount),
               "brightness");
    expectSame(ConvertImageToBlackAndWhite(picture, threshold),
               reference::convertToBlackAndWhite(opaque, threshold), "black and white");
    expectSame(ReduceImageNoise(picture, radius), reference::reduceNoise(opaque, radius),
               "noise reduction");
}

using RowKernel = std::function<void(const QRgb*, QRgb*, int, VectorUnit)>;

// For each row the Baseline result is computed once, then each available unit's result must match
// it in full.
void expectEveryUnitMatchesBaseline(const QImage& opaque, const RowKernel& kernel, const char* what)
{
    const int width = opaque.width();
    const auto count = static_cast<std::size_t>(width);
    std::vector<QRgb> plain(count), wide(count);
    for (int y = 0; y < opaque.height(); ++y) {
        kernel(rgbRow(opaque, y), plain.data(), width, VectorUnit::Baseline);
        for (VectorUnit unit : availableVectorUnits()) {
            kernel(rgbRow(opaque, y), wide.data(), width, unit);
            FUZZ_CHECK(plain == wide,
                       QString::fromLatin1(what) + u" at unit " + QString::number(int(unit)));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    // The byte is centred on 128 and tripled: 0 gives -384 and 255 gives 381, reaching past the
    // usual ±255.
    const int amount = (input.byte() - 128) * 3;
    const quint8 threshold = input.byte();
    const int radius = input.below(4);
    ChannelTable table;
    for (quint8& entry : table)
        entry = input.byte();
    // The picture is read last because it takes all the remaining input.
    const QImage picture = pictureFrom(input);

    const QImage opaque = toOpaqueRgb32(picture);
    // The conversion to opaque RGB32 is checked first, since every later reference starts from its
    // result.
    expectSame(opaque, fuzz::composeOverWhiteReference(picture), "laying on white");
    expectCommandsMatchReference(picture, opaque, amount, threshold, radius);

    expectEveryUnitMatchesBaseline(
        opaque, [](const QRgb* in, QRgb* out, int w, VectorUnit u) { grayRow(in, out, w, u); },
        "grey levels");
    expectEveryUnitMatchesBaseline(
        opaque,
        [threshold](const QRgb* in, QRgb* out, int w, VectorUnit u) {
            blackAndWhiteRow(in, out, w, threshold, u);
        },
        "black and white");
    std::vector<ChannelMap> maps; // units are numbered from 0, narrowest first
    // Each map is built once with the same table for its unit, outside the row loop, so the kernel
    // below only picks one by the unit it is handed.
    for (VectorUnit unit : availableVectorUnits())
        maps.emplace_back(table, unit);
    expectEveryUnitMatchesBaseline(
        opaque,
        [&maps](const QRgb* in, QRgb* out, int w, VectorUnit u) {
            maps[std::size_t(u)].mapRow(in, out, w);
        },
        "channel map");
    return 0;
}
