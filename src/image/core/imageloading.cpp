#include "image/core/imageloading.h"

#include "common/core/error.h"
#include "common/core/translation.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace scrivo
{
namespace
{

// Extensions whose decoder is installed with the application (Qt's own
// formats plus the image-format and SVG plugins).
const QStringList& registeredExtensions()
{
    static const QStringList list = {
        QStringLiteral(".bmp"),  QStringLiteral(".png"),  QStringLiteral(".jpg"),
        QStringLiteral(".jpeg"), QStringLiteral(".gif"),  QStringLiteral(".tif"),
        QStringLiteral(".tiff"), QStringLiteral(".webp"), QStringLiteral(".wbmp"),
        QStringLiteral(".svg"),  QStringLiteral(".ico")};
    return list;
}

const QStringList& pasteableExtensions()
{
    static const QStringList list = {QStringLiteral(".bmp"),  QStringLiteral(".png"),
                                     QStringLiteral(".gif"),  QStringLiteral(".jpg"),
                                     QStringLiteral(".jpeg"), QStringLiteral(".tif"),
                                     QStringLiteral(".tiff"), QStringLiteral(".webp")};
    return list;
}

[[noreturn]] void throwOpenError(const QString& path, const QString& reason)
{
    throw ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot open the picture %s: %s")),
                                 {QFileInfo(path).fileName(), reason}));
}

QImage readOrThrow(QImageReader& reader, const QString& path)
{
    QImage image = reader.read();
    if (image.isNull())
        throwOpenError(path, reader.errorString());
    return image;
}

} // namespace

int roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        result = lower + 1.0;
    return int(result);
}

QSize downscaledSize(QSize original, int limitW, int limitH)
{
    if (original.isEmpty())
        return original;
    double scale = std::min(double(limitW) / original.width(), double(limitH) / original.height());
    scale = std::min(scale, 1.0);
    return QSize(roundHalfEven(original.width() * scale), roundHalfEven(original.height() * scale));
}

QString lowerExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool isRegisteredPictureExtension(const QString& extension)
{
    return registeredExtensions().contains(extension);
}

bool isPasteablePictureExtension(const QString& extension)
{
    return pasteableExtensions().contains(extension);
}

QImage loadImageFullSize(const QString& path)
{
    const QString extension = lowerExtension(path);
    if (!isRegisteredPictureExtension(extension))
        throwOpenError(
            path, FormatText(TranslateText(QStringLiteral("Unknown picture file extension (%s)")),
                             {extension}));
    QImageReader reader(path, extension.mid(1).toLatin1());
    return readOrThrow(reader, path);
}

QImage toRgbBitmap(const QImage& image)
{
    QImage bitmap(image.size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, image);
    return bitmap;
}

QImage loadImageDownscaledFile(const QString& path, int limitW, int limitH)
{
    QImageReader reader(path);
    const QSize announced = reader.size();
    if (announced.isValid())
        reader.setScaledSize(downscaledSize(announced, limitW, limitH));
    QImage decoded = readOrThrow(reader, path);

    const QSize target =
        downscaledSize(announced.isValid() ? announced : decoded.size(), limitW, limitH);
    QImage bitmap(target, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), target), decoded);
    return bitmap;
}

std::optional<QImage> loadFirstPasteableFile(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!isPasteablePictureExtension(lowerExtension(path)))
            continue;
        try {
            return loadImageFullSize(path);
        } catch (const ScrivoError&) {
            // A copied file that does not decode is passed over: the next
            // name in the list may still be a usable picture.
        }
    }
    return std::nullopt;
}

std::optional<QString> lastDroppedFile(const QList<QUrl>& urls)
{
    std::optional<QString> last;
    for (const QUrl& url : urls) {
        const QString local = url.toLocalFile();
        if (local.isEmpty())
            return std::nullopt;
        last = local;
    }
    return last;
}

void saveWorkingImage(const QImage& image, const QString& path)
{
    const bool png = lowerExtension(path) == QStringLiteral(".png");
    QImageWriter writer(path, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (!png)
        writer.setQuality(90);
    // JPEG has no transparency: lay it on white rather than let it go black.
    if (!writer.write(png ? image : toRgbBitmap(image)))
        throw ScrivoError(
            FormatText(TranslateText(QStringLiteral("Cannot save the picture %s: %s")),
                       {QFileInfo(path).fileName(), writer.errorString()}));
}

} // namespace scrivo
