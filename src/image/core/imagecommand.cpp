#include "image/core/imagecommand.h"

#include "image/core/filters.h"
#include "image/core/transforms.h"

namespace scrivo
{

QImage applyImageCommand(ImageCommand command, const QImage& image)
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
    return image;
}

} // namespace scrivo
