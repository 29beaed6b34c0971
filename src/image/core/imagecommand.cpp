// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/imagecommand.h"

#include "image/core/filters.h"
#include "image/core/resolution.h"
#include "image/core/transforms.h"

namespace scrivo
{

namespace
{

// Each command maps to one filter or transform from the header's constants: brightness moves by 50
// either way, black and white splits at 128, and noise reduction uses radius 1, a 3 × 3 median.
QImage transformed(ImageCommand command, const QImage& image)
{
    switch (command) {
    case ImageCommand::ApplyContrastEnhancement:
        return EnhanceImageContrast(image);
    case ImageCommand::ApplyNoiseReduction:
        return ReduceImageNoise(image, kNoiseRadius);
    case ImageCommand::ConvertToBlackAndWhite:
        return ConvertImageToBlackAndWhite(image, kBlackAndWhiteThreshold);
    case ImageCommand::ConvertToGrayscale:
        return ConvertImageToGrayscale(image);
    case ImageCommand::DecreaseBrightness:
        return AdjustImageBrightness(image, -kBrightnessStep);
    case ImageCommand::IncreaseBrightness:
        return AdjustImageBrightness(image, kBrightnessStep);
    case ImageCommand::RotateRight:
        return RotateImageRight(image);
    case ImageCommand::RotateLeft:
        return RotateImageLeft(image);
    case ImageCommand::Rotate180:
        return RotateImage180(image);
    case ImageCommand::FlipVertical:
        return FlipImageVertical(image);
    case ImageCommand::FlipHorizontal:
        return FlipImageHorizontal(image);
    }
    // Reached only for a value outside the enumeration; the picture is returned as it came.
    return image;
}

} // namespace

// The picture keeps its source's resolution through every command; a
// quarter turn exchanges the two axes.
QImage applyImageCommand(ImageCommand command, const QImage& image)
{
    QImage result = transformed(command, image);
    const bool quarterTurn =
        command == ImageCommand::RotateRight || command == ImageCommand::RotateLeft;
    // Factor 1.0 keeps the scale. After RotateRight, a 300 × 600 dpi source becomes 600 × 300.
    // Rotate180 and the flips keep both axes in place.
    copyResolution(image, result, 1.0, quarterTurn);
    return result;
}

} // namespace scrivo
