// SPDX-License-Identifier: GPL-3.0-or-later
// Frame assembly on hand-made frames: formats a device may announce and the
// ways its data may fail to match them.
#include "scan/core/scanframe.h"

#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using Kind = FrameFormat::Kind;

// One announced format and the bytes the device sends under it.
struct Frame {
    FrameFormat format;
    QByteArray bytes;
};

// Feeds the frames; returns the picture or the first error.
QImage assemble(const QList<Frame>& frames, QString* error)
{
    // A new assembler is made for each call. Each frame goes through beginFrame, append and
    // endFrame in that order, and the first false return stops with error filled in.
    PageAssembler page;
    for (const Frame& f : frames) {
        if (!page.beginFrame(f.format, error) ||
            !page.append(f.bytes.constData(), f.bytes.size(), error) || !page.endFrame(error))
            return QImage();
    }
    // The picture can still fail here, as when a colour pass never came.
    return page.picture(error);
}

// last defaults to true, which makes a single frame a whole page. The brace order follows
// FrameFormat's fields: kind, last, bytesPerLine, pixels, lines, depth.
FrameFormat format(Kind kind, int pixels, int bytesPerLine, int lines, int depth, bool last = true)
{
    return {kind, last, bytesPerLine, pixels, lines, depth};
}

TEST(PageAssembler, ReadsPaddedLinesBitsAndWideSamples)
{
    QString error;
    // Two 3-pixel gray lines padded to 4 bytes each.
    QImage gray = assemble(
        {{format(Kind::Gray, 3, 4, 2, 8), QByteArray("\x00\x80\xff\x55\x10\x20\x30\x66", 8)}},
        &error);
    ASSERT_EQ(gray.size(), QSize(3, 2)) << error.toStdString();
    EXPECT_EQ(gray.pixel(1, 0), qRgb(128, 128, 128));
    EXPECT_EQ(gray.pixel(2, 1), qRgb(0x30, 0x30, 0x30));

    // One-bit gray: a set bit is black, most significant bit first.
    QImage bits = assemble({{format(Kind::Gray, 10, 2, 1, 1), QByteArray("\x80\x40", 2)}}, &error);
    // Ten pixels fit in two bytes. In 0x40, bit 6 of the second byte is pixel 8 + 1 = 9.
    ASSERT_EQ(bits.size(), QSize(10, 1));
    EXPECT_EQ(bits.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(bits.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bits.pixel(9, 0), qRgb(0, 0, 0));

    // Sixteen-bit RGB in host byte order keeps the high byte.
    const quint16 rgb[3] = {0x1234, 0xff00, 0x00ff};
    QImage wide = assemble(
        {{format(Kind::Rgb, 1, 6, 1, 16), QByteArray(reinterpret_cast<const char*>(rgb), 6)}},
        &error);
    // The three samples 0x1234, 0xff00 and 0x00ff keep 0x12, 0xff and 0x00.
    EXPECT_EQ(wide.pixel(0, 0), qRgb(0x12, 0xff, 0x00));
}

TEST(PageAssembler, UnknownLengthTakesTheWholeLinesReceived)
{
    QString error;
    const QImage image = assemble(
        {{format(Kind::Gray, 2, 2, -1, 8), QByteArray("\x01\x02\x03\x04\x05", 5)}}, &error);
    // Lines -1 leaves the length open. Five bytes at two per line give two whole lines, and the
    // fifth byte is dropped.
    EXPECT_EQ(image.size(), QSize(2, 2)) << error.toStdString();
}

TEST(PageAssembler, KeepsTheAnnouncedSizeWhenADeviceSendsMore)
{
    QString error;
    const QImage image =
        assemble({{format(Kind::Gray, 1, 1, 2, 8), QByteArray(10, '\x7f')}}, &error);
    // The eight bytes beyond the announced 1 x 2 pixels are ignored.
    EXPECT_EQ(image.size(), QSize(1, 2)) << error.toStdString();
}

TEST(PageAssembler, RefusesFormatsAndFramesThatDoNotFormOnePicture)
{
    // One buffer of eight zero bytes serves every case; only the formats make each case fail.
    const QByteArray line(8, '\0');
    const struct {
        const char* label;
        QList<Frame> frames;
    } cases[] = {
        {"depth 4", {{format(Kind::Gray, 2, 1, 1, 4), line}}},
        {"line too short for its pixels", {{format(Kind::Rgb, 3, 8, 1, 8), line}}},
        {"no pixels", {{format(Kind::Gray, 0, 1, 1, 8), line}}},
        {"no data", {{format(Kind::Gray, 2, 2, 4, 8), QByteArray()}}},
        {"announced beyond the limit", {{format(Kind::Gray, 1 << 20, 1 << 20, 1 << 12, 8), line}}},
        {"colour pass missing",
         {{format(Kind::Red, 2, 2, 1, 8, false), line}, {format(Kind::Green, 2, 2, 1, 8), line}}},
        {"channel twice",
         {{format(Kind::Red, 2, 2, 1, 8, false), line}, {format(Kind::Red, 2, 2, 1, 8), line}}},
        {"passes of different widths",
         {{format(Kind::Red, 2, 2, 1, 8, false), line}, {format(Kind::Green, 3, 3, 1, 8), line}}},
        {"gray after a pass",
         {{format(Kind::Red, 2, 2, 1, 8, false), line}, {format(Kind::Gray, 2, 2, 1, 8), line}}},
    };
    for (const auto& c : cases) {
        QString error;
        // Every case must give both a null picture and a message.
        EXPECT_TRUE(assemble(c.frames, &error).isNull()) << c.label;
        EXPECT_FALSE(error.isEmpty()) << c.label;
    }
}

TEST(PageAssembler, ThreePassesInAnyOrderFillTheirChannels)
{
    QString error;
    // Only the last pass has last set. Blue, red and green come out of order, yet each value lands
    // in its own channel, giving 1, 2, 3.
    const QImage image = assemble({{format(Kind::Blue, 1, 1, 1, 8, false), QByteArray("\x03", 1)},
                                   {format(Kind::Red, 1, 1, 1, 8, false), QByteArray("\x01", 1)},
                                   {format(Kind::Green, 1, 1, 1, 8), QByteArray("\x02", 1)}},
                                  &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
}

} // namespace
} // namespace scrivo
