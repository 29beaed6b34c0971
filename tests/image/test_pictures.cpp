// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_pictures.h"

#include <QString>
#include <algorithm>
#include <array>
#include <random>

namespace scrivo::test
{

// Builds a reproducible test picture: the same size, pattern and seed always give the same pixels,
// because the std::mt19937 stream is consumed in a fixed row-by-row order.
QImage randomPicture(QSize size, Pattern pattern, unsigned seed)
{
    QImage image(size, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255), noise(-12, 12);
    // Red values of multiples of ten are the ones whose grey level can fall
    // exactly on .5.
    constexpr std::array<int, 8> palette = {0, 10, 20, 127, 128, 200, 250, 255};
    // Indexes into the eight palette entries, 0 through 7.
    std::uniform_int_distribution<std::size_t> pick(0, palette.size() - 1);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            QRgb p = 0;
            switch (pattern) {
            case Pattern::Noise:
                p = qRgb(byte(random), byte(random), byte(random));
                break;
            case Pattern::Palette:
                p = qRgb(palette[pick(random)], palette[pick(random)], palette[pick(random)]);
                break;
            // Red rises left to right, green top to bottom, and blue follows x + y wrapping at
            // 256, each jittered by up to 12 and clamped to 0..255; for example, x = 48 in a
            // 96-wide picture gives a red base of 127.
            case Pattern::Photo: {
                const auto channel = [&](int base) {
                    return std::clamp(base + noise(random), 0, 255);
                };
                p = qRgb(channel(x * 255 / size.width()), channel(y * 255 / size.height()),
                         channel((x + y) % 256));
                break;
            }
            }
            image.setPixel(x, y, p);
        }
    return image;
}

// Width is taken from the first row, so rows needs at least one row and every row at least that
// many entries; rows[y][x] becomes pixel (x, y).
QImage pictureOf(const std::vector<std::vector<QRgb>>& rows)
{
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y][x]);
    return image;
}

::testing::AssertionResult sameImage(const QImage& actual, const QImage& expected)
{
    // Sizes are checked first so the pixel loop stays within both pictures.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    // Only the actual picture must be RGB32; a null one passes, and expected may have any format
    // because pixels compare as QRgb.
    if (!actual.isNull() && actual.format() != QImage::Format_RGB32)
        return ::testing::AssertionFailure() << "format " << int(actual.format());
    // Reports the first differing pixel in row order, with both values in hex.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is "
                       << QString::number(actual.pixel(x, y), 16).toStdString() << ", expected "
                       << QString::number(expected.pixel(x, y), 16).toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace scrivo::test
