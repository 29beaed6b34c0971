// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/imageloading.h"

#include "common/core/atomicfile.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "image/core/areascale.h"
#include "image/core/heifpicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <unistd.h>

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
        QStringLiteral(".svg"),  QStringLiteral(".ico"),  QStringLiteral(".heic"),
        QStringLiteral(".heif"), QStringLiteral(".hif"),  QStringLiteral(".avif")};
    return list;
}

const QStringList& pasteableExtensions()
{
    static const QStringList list = {QStringLiteral(".bmp"),  QStringLiteral(".png"),
                                     QStringLiteral(".gif"),  QStringLiteral(".jpg"),
                                     QStringLiteral(".jpeg"), QStringLiteral(".tif"),
                                     QStringLiteral(".tiff"), QStringLiteral(".webp"),
                                     QStringLiteral(".heic"), QStringLiteral(".heif"),
                                     QStringLiteral(".hif"),  QStringLiteral(".avif")};
    return list;
}

[[noreturn]] void throwOpenError(const QString& path, const QString& reason)
{
    throw ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot open the picture %s: %s")),
                                 {QFileInfo(path).fileName(), reason}));
}

// Qt's own ceiling (128 MB in this version) refuses an ordinary 600-dpi
// page; the ceiling becomes what the machine can spare instead.
void allowLargePictures()
{
    static const bool raised = [] {
        const qint64 megabytes = pictureMemoryBudget() >> 20;
        QImageReader::setAllocationLimit(int(std::min<qint64>(megabytes, INT_MAX)));
        return true;
    }();
    Q_UNUSED(raised);
}

// Qt reckons four bytes per pixel for its ceiling, whatever the format.
void refuseTooLarge(const QString& path, QSize size)
{
    if (!size.isValid() || qint64(size.width()) * size.height() * 4 <= pictureMemoryBudget())
        return;
    throw ScrivoError(FormatText(
        TranslateText(QStringLiteral("The picture %s is too large to open (%d x %d pixels).")),
        {QFileInfo(path).fileName(), QString::number(size.width()),
         QString::number(size.height())}));
}

// Upright by the orientation tag.
void prepareReader(QImageReader& reader)
{
    allowLargePictures();
    registerHeifReader();
    reader.setAutoTransform(true);
}

bool isHeifFormat(const QByteArray& format)
{
    return format == "heif" || format == "heic" || format == "hif" || format == "avif";
}

// Decoded here rather than through the reader, whose message would not say
// what went wrong.
QImage readHeifOrThrow(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwOpenError(path, file.errorString());
    // Qt's ceiling, which the loaders raise to what the machine can spare.
    const qint64 ceiling = qint64(QImageReader::allocationLimit()) << 20;
    HeifPicture decoded = decodeHeifPicture(file.readAll(), ceiling);
    if (decoded.picture.isNull())
        throwOpenError(path, FormatText(TranslateText(QStringLiteral(
                                            "the file is damaged or incomplete (%s)")),
                                        {decoded.error}));
    return std::move(decoded.picture);
}

QImage readOrThrow(QImageReader& reader, const QString& path)
{
    if (isHeifFormat(reader.format()))
        return readHeifOrThrow(path);
    QImage image = reader.read();
    if (image.isNull())
        throwOpenError(path, reader.errorString());
    return image;
}

QImage readFullOrThrow(QImageReader& reader, const QString& path)
{
    refuseTooLarge(path, reader.size());
    return readOrThrow(reader, path);
}

bool turnsQuarter(const QImageReader& reader)
{
    return reader.transformation() & QImageIOHandler::TransformationRotate90;
}

// libjpeg decodes straight at a fraction of the size, so the full picture
// never exists in memory.
QImage loadJpegDownscaled(QImageReader& reader, const QString& path, int limitW, int limitH)
{
    const QSize stored = reader.size();
    const bool turned = turnsQuarter(reader);
    const QSize target = downscaledSize(stored, turned ? limitH : limitW, turned ? limitW : limitH);
    refuseTooLarge(path, target);
    reader.setScaledSize(target);
    QImage decoded = readOrThrow(reader, path);
    QImage bitmap = toRgbBitmap(decoded);
    copyResolution(decoded, bitmap, double(target.width()) / stored.width());
    return bitmap;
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

qint64 pictureMemoryBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    constexpr qint64 kFloor = qint64(256) << 20;
    if (pages <= 0 || pageSize <= 0)
        return kFloor;
    return std::max(kFloor, qint64(pages) * pageSize / 2);
}

QImage loadImageFullSize(const QString& path)
{
    const QString extension = lowerExtension(path);
    // A name without a dot (chosen under "any file") is judged by content.
    if (!extension.isEmpty() && !isRegisteredPictureExtension(extension))
        throwOpenError(
            path, FormatText(TranslateText(QStringLiteral("Unknown picture file extension (%s)")),
                             {extension}));
    QImageReader reader(path, extension.mid(1).toLatin1());
    prepareReader(reader);
    return readFullOrThrow(reader, path);
}

QImage toRgbBitmap(const QImage& image)
{
    QImage bitmap(image.size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, image);
    painter.end();
    copyResolution(image, bitmap);
    return bitmap;
}

QImage loadImageDownscaledFile(const QString& path, int limitW, int limitH)
{
    QImageReader reader(path);
    prepareReader(reader);
    if (reader.format() == "jpeg" && reader.size().isValid())
        return loadJpegDownscaled(reader, path, limitW, limitH);
    // Other decoders would scale a full copy anyway: decode once, average
    // down, and let the full picture go as soon as the small one exists.
    const QImage decoded = readFullOrThrow(reader, path);
    const QSize target = downscaledSize(decoded.size(), limitW, limitH);
    QImage bitmap =
        target == decoded.size() ? toRgbBitmap(decoded) : shrinkOntoWhite(decoded, target);
    copyResolution(decoded, bitmap, double(target.width()) / decoded.width());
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
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (!png)
        writer.setQuality(90);
    // JPEG has no transparency: lay it on white rather than let it go black.
    if (!writer.write(png ? image : toRgbBitmap(image)))
        throw ScrivoError(
            FormatText(TranslateText(QStringLiteral("Cannot save the picture %s: %s")),
                       {QFileInfo(path).fileName(), writer.errorString()}));
    replaceFileAtomically(path, encoded);
}

void writeHandOffBitmap(const QImage& image, const QString& path)
{
    // The BMP header's two pixels-per-metre fields; 0 asks the engine to
    // estimate the resolution from the text itself.
    constexpr qint64 kPelsPerMeterOffset = 38;
    const bool known = hasKnownResolution(image);
    uchar pels[8];
    qToLittleEndian<qint32>(known ? image.dotsPerMeterX() : 0, pels);
    qToLittleEndian<qint32>(known ? image.dotsPerMeterY() : 0, pels + 4);
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         QImageWriter(&file, "bmp").write(image) &&
                         file.seek(kPelsPerMeterOffset) &&
                         file.write(reinterpret_cast<const char*>(pels), 8) == 8 && file.flush();
    if (!written)
        throw ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot write the file %s")),
                                     {QDir::toNativeSeparators(path)}));
}

} // namespace scrivo
