// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <array>

namespace scrivo
{

// The picture commands of the "Image" menu, in menu order. The window runs
// each inside its command frame and replaces the working image with the
// result.
enum class ImageCommand {
    ApplyContrastEnhancement,
    ApplyNoiseReduction,
    ConvertToBlackAndWhite,
    ConvertToGrayscale,
    DecreaseBrightness,
    IncreaseBrightness,
    RotateRight,
    RotateLeft,
    Rotate180,
    FlipVertical,
    FlipHorizontal,
};

// Every command, in menu order.
inline constexpr std::array<ImageCommand, 11> kImageCommands = {
    ImageCommand::ApplyContrastEnhancement,
    ImageCommand::ApplyNoiseReduction,
    ImageCommand::ConvertToBlackAndWhite,
    ImageCommand::ConvertToGrayscale,
    ImageCommand::DecreaseBrightness,
    ImageCommand::IncreaseBrightness,
    ImageCommand::RotateRight,
    ImageCommand::RotateLeft,
    ImageCommand::Rotate180,
    ImageCommand::FlipVertical,
    ImageCommand::FlipHorizontal,
};

inline constexpr int kBrightnessStep = 50;
inline constexpr quint8 kBlackAndWhiteThreshold = 128;
inline constexpr int kNoiseRadius = 1;

// The command's result for the working image: a new RGB32 image (null for a
// null image). Throws ScrivoError when memory runs out; the caller's image is
// never touched.
QImage applyImageCommand(ImageCommand command, const QImage& image);

} // namespace scrivo
