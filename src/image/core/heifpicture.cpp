// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/heifpicture.h"

#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QtPlugin>
#include <cstring>
#include <libheif/heif.h>
#include <memory>

// Made by moc for the plugin class below (QT_STATICPLUGIN).
extern const QStaticPlugin qt_static_plugin_ScrivoHeifPlugin();

namespace scrivo
{
namespace
{

// Deleters for unique_ptr, so each libheif object is released on every return path.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextFree>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleRelease>;
using ImagePtr = std::unique_ptr<heif_image, ImageRelease>;

QString messageOf(const heif_error& error)
{
    // A null message becomes an empty string.
    return QString::fromUtf8(error.message ? error.message : "");
}

// The file's primary picture; the bytes must outlive the context.
struct Primary {
    // Members are destroyed in reverse order, so the handle is released before its context is
    // freed.
    ContextPtr context;
    HandlePtr handle;
    QString error;
};

// The context reads the bytes without copying them. The caller's QByteArray must stay alive while
// primary is used, as it does in both callers. On any failure the error is set, and the handle is
// then either null or not to be used.
Primary openPrimary(const QByteArray& bytes)
{
    Primary primary;
    primary.context.reset(heif_context_alloc());
    if (!primary.context) {
        primary.error = QStringLiteral("out of memory");
        return primary;
    }
    heif_error error = heif_context_read_from_memory_without_copy(
        primary.context.get(), bytes.constData(), size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok) {
        primary.error = messageOf(error);
        return primary;
    }
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(primary.context.get(), &handle);
    // The handle is adopted before the error check, so any handle returned is released either way.
    primary.handle.reset(handle);
    if (error.code != heif_error_Ok)
        primary.error = messageOf(error);
    return primary;
}

// The decoded rows as Qt's 32-bit pixels: opaque pictures as RGB32 (as
// Qt's JPEG reader gives them), others with their transparency.
QImage copyOut(const heif_image* image, bool alpha)
{
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int channels = alpha ? 4 : 3;
    QImage picture;
    // The stride check ensures each row holds width·channels bytes. allocateImage applies Qt's
    // allocation limit, and a failure returns a null image.
    if (!data || width <= 0 || height <= 0 || stride < width * channels ||
        !QImageIOHandler::allocateImage(
            QSize(width, height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, &picture))
        return {};
    for (int y = 0; y < height; ++y) {
        // The offset is computed in qsizetype so that y·stride cannot overflow int on tall
        // pictures.
        const uint8_t* in = data + qsizetype(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x, in += channels)
            out[x] = qRgba(in[0], in[1], in[2], alpha ? in[3] : 255);
    }
    return picture;
}

class HeifHandler : public QImageIOHandler
{
public:
    // peek leaves the device position unchanged, so a later read still sees the whole file.
    bool canRead() const override
    {
        if (!device() || !isHeifPicture(device()->peek(32)))
            return false;
        setFormat("heif");
        return true;
    }

    bool read(QImage* image) override
    {
        // allocationLimit is in megabytes, and << 20 turns it into bytes. Example: 256 gives
        // 268435456, so a 10000 × 8000 picture needing 320000000 bytes is refused. A limit of 0
        // disables the check in decodeHeifPicture.
        const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
        HeifPicture decoded = decodeHeifPicture(device()->readAll(), limit);
        if (decoded.picture.isNull())
            return false;
        *image = std::move(decoded.picture);
        return true;
    }

    bool supportsOption(ImageOption option) const override { return option == Size; }

    QVariant option(ImageOption option) const override
    {
        if (option != Size || !device() || device()->isSequential())
            return {};
        // Sequential devices are skipped because size() − pos() needs a known size. The peek takes
        // the rest of the file without consuming it.
        const QSize size = heifPictureSize(device()->peek(device()->size() - device()->pos()));
        return size.isValid() ? QVariant(size) : QVariant();
    }
};

bool isOurFormat(const QByteArray& format)
{
    // Matching is case-insensitive, so "HEIC" is accepted too.
    const QByteArray lower = format.toLower();
    return lower == "heif" || lower == "heic" || lower == "hif" || lower == "avif";
}

} // namespace

// Linked in rather than installed, so that it cannot be missing: Qt takes
// it as a static plugin (registerHeifReader).
class ScrivoHeifPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "heifpicture.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        // A named format of ours is claimed without looking at the device. Any other named format
        // is refused, and an unnamed one is sniffed from its first 32 bytes.
        if (isOurFormat(format))
            return CanRead;
        if (!format.isEmpty() || !device || !device->isReadable())
            return {};
        return isHeifPicture(device->peek(32)) ? CanRead : Capabilities();
    }

    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        auto* handler = new HeifHandler;
        handler->setDevice(device);
        // An empty requested format is reported as "heif".
        handler->setFormat(format.isEmpty() ? QByteArray("heif") : format);
        return handler;
    }
};

bool isHeifPicture(const QByteArray& head)
{
    // Heads shorter than 12 bytes are refused before libheif sees them.
    if (head.size() < 12)
        return false;
    const heif_filetype_result result =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()));
    // Only heif_filetype_yes_supported counts. Files libheif recognises but cannot decode are
    // refused.
    return result == heif_filetype_yes_supported;
}

QSize heifPictureSize(const QByteArray& bytes)
{
    const Primary primary = openPrimary(bytes);
    if (!primary.handle)
        return {};
    return QSize(heif_image_handle_get_width(primary.handle.get()),
                 heif_image_handle_get_height(primary.handle.get()));
}

HeifPicture decodeHeifPicture(const QByteArray& bytes, qint64 maxBytes)
{
    const Primary primary = openPrimary(bytes);
    if (!primary.handle)
        return {{}, primary.error};
    const int width = heif_image_handle_get_width(primary.handle.get());
    const int height = heif_image_handle_get_height(primary.handle.get());
    if (width <= 0 || height <= 0)
        return {{}, QStringLiteral("the picture has no size")};
    // At 4 bytes per pixel, the product is taken in 64 bits so that large sides cannot overflow.
    // maxBytes ≤ 0 means no limit.
    if (maxBytes > 0 && qint64(width) * height * 4 > maxBytes)
        return {{},
                QStringLiteral("the picture is too large (%1 x %2 pixels)").arg(width).arg(height)};
    const bool alpha = heif_image_handle_has_alpha_channel(primary.handle.get()) != 0;
    heif_image* decoded = nullptr;
    // libheif applies the rotation and mirror properties unless told not to.
    const heif_error error = heif_decode_image(
        primary.handle.get(), &decoded, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    // The image is wrapped before the error check, so a non-null image returned alongside an error
    // is still released.
    const ImagePtr image(decoded);
    if (error.code != heif_error_Ok)
        return {{}, messageOf(error)};
    QImage picture = copyOut(image.get(), alpha);
    if (picture.isNull())
        return {{}, QStringLiteral("the decoded picture could not be held in memory")};
    return {std::move(picture), {}};
}

void registerHeifReader()
{
    // The static initialiser runs once, even with concurrent callers, so repeated calls register
    // the plugin only once.
    static const bool registered = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_ScrivoHeifPlugin());
        return true;
    }();
    // Q_UNUSED only silences the warning for the unused flag.
    Q_UNUSED(registered);
}

} // namespace scrivo

#include "heifpicture.moc"
