// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/core/scanframe.h"

#include "image/core/rgbimage.h"

#include <algorithm>
#include <cstring>

namespace scrivo
{
namespace
{

using Kind = FrameFormat::Kind;

// An RGB frame interleaves three samples per pixel; a gray frame and each single-colour frame
// carry one.
int samplesPerPixel(Kind kind)
{
    return kind == Kind::Rgb ? 3 : 1;
}

bool isChannel(Kind kind)
{
    return kind == Kind::Red || kind == Kind::Green || kind == Kind::Blue;
}

// A sample scaled to 0..255. One-bit gray is a bit mask in which a set bit
// is black; one-bit colour channels are on or off.
uchar sample(const uchar* line, qsizetype index, int depth, bool grayBits)
{
    // At depth 1 the samples are packed eight per byte, most significant bit first. Example: index
    // 10 is byte 1 with a shift of 7 - 2 = 5. Depth 16 keeps the high byte. Every other depth is
    // read as 8 bits, since beginFrame admits only depths 1, 8 and 16.
    switch (depth) {
    case 1: {
        const bool set = (line[index / 8] >> (7 - index % 8)) & 1;
        // For gray a set bit gives 0 (black); for colour a set bit gives 255.
        return (set != grayBits) ? 255 : 0;
    }
    case 16: {
        quint16 value;
        std::memcpy(&value, line + index * 2, sizeof value); // host byte order
        return uchar(value >> 8);
    }
    default:
        return line[index];
    }
}

} // namespace

bool PageAssembler::beginFrame(const FrameFormat& f, QString* error)
{
    auto fail = [error](const char* text) {
        *error = QString::fromLatin1(text);
        return false;
    };
    if (m_open || m_complete)
        return fail("The scanner started a frame out of order.");
    if (f.depth != 1 && f.depth != 8 && f.depth != 16)
        return fail("The scanner sends a sample depth this program cannot read.");
    // The fewest bytes one line can take, rounded up to whole bytes. Example: 100 RGB pixels at
    // depth 1 need (300 + 7) / 8 = 38 bytes, and 100 gray pixels at depth 16 need 200.
    const qint64 needed = (qint64(f.pixelsPerLine) * samplesPerPixel(f.kind) * f.depth + 7) / 8;
    // lines may be -1 (unknown) but no lower. bytesPerLine may be larger than needed, with the
    // extra bytes as padding.
    if (f.pixelsPerLine <= 0 || f.bytesPerLine < needed || f.lines < -1 || needed == 0)
        return fail("The scanner reports an inconsistent image size.");
    // This is checked only when the length is known; a frame of unknown length is limited in
    // append instead.
    if (f.lines > 0 && qint64(f.lines) * f.bytesPerLine > kMaxFrameBytes)
        return fail("The scanned image is too large.");
    // A later frame must be another colour channel of the same width and must not repeat a kind
    // already received, so at most red, green and blue follow each other.
    if (!m_frames.isEmpty()) {
        const FrameFormat& first = m_frames.constFirst().format;
        const bool channels = isChannel(first.kind) && isChannel(f.kind);
        const bool repeated = std::any_of(m_frames.cbegin(), m_frames.cend(), [&](const Frame& fr) {
            return fr.format.kind == f.kind;
        });
        if (!channels || repeated || first.pixelsPerLine != f.pixelsPerLine)
            return fail("The scanner sent frames that do not form one image.");
    }
    Frame frame;
    frame.format = f;
    // Reserved up front only up to a modest size: the announcement is the
    // device's word, the bytes are what counts.
    if (f.lines > 0)
        frame.bytes.reserve(
            qsizetype(std::min<qint64>(qint64(f.lines) * f.bytesPerLine, 64 << 20)));
    m_frames.append(frame);
    m_open = true;
    return true;
}

bool PageAssembler::append(const char* data, qsizetype size, QString* error)
{
    if (!m_open || size < 0) {
        *error = QStringLiteral("The scanner sent data outside a frame.");
        return false;
    }
    Frame& frame = m_frames.last();
    // Bytes beyond the announced length are dropped: the announced size is
    // the one the picture gets.
    qint64 room = kMaxFrameBytes - frame.bytes.size();
    // With a known length, the room is what is left of lines × bytesPerLine, and extra bytes are
    // dropped silently. With an unknown length, the room is what is left of kMaxFrameBytes, and
    // going past it is an error.
    if (frame.format.lines >= 0)
        room = qint64(frame.format.lines) * frame.format.bytesPerLine - frame.bytes.size();
    else if (size > room) {
        *error = QStringLiteral("The scanned image is too large.");
        return false;
    }
    // room goes negative once a known-length frame is full, so the clamp at 0 drops everything
    // after that.
    const qsizetype taken = qsizetype(std::clamp<qint64>(room, 0, size));
    frame.bytes.append(data, taken);
    // Counts every byte received, dropped bytes included, so progress follows what the device has
    // delivered.
    m_received += size;
    return true;
}

bool PageAssembler::endFrame(QString* error)
{
    if (!m_open) {
        *error = QStringLiteral("The scanner ended a frame it did not start.");
        return false;
    }
    m_open = false;
    // lines() counts only whole lines. A frame shorter than one line counts as empty, and a
    // partial line at the end is ignored.
    if (m_frames.last().lines() == 0) {
        *error = QStringLiteral("The scanner delivered no image data.");
        return false;
    }
    const Frame& frame = m_frames.constLast();
    // A frame that is not the last one leaves the page open for the next sane_start.
    if (!frame.format.lastFrame)
        return true;
    if (isChannel(frame.format.kind) && m_frames.size() != 3) {
        *error = QStringLiteral("The scanner sent frames that do not form one image.");
        return false;
    }
    m_complete = true;
    return true;
}

qint64 PageAssembler::expectedBytes() const
{
    if (m_frames.isEmpty())
        return -1;
    const FrameFormat& f = m_frames.constFirst().format;
    if (f.lines < 0)
        return -1;
    // For a channel page, the first frame's size stands for each of the three frames.
    const int frames = isChannel(f.kind) ? 3 : 1;
    return qint64(f.lines) * f.bytesPerLine * frames;
}

QImage PageAssembler::picture(QString* error) const
{
    if (!m_complete)
        return QImage();
    const int width = m_frames.constFirst().format.pixelsPerLine;
    // The height is the smallest number of whole lines in any frame, so a short channel trims the
    // page rather than leaving rows unread.
    int height = m_frames.constFirst().lines();
    for (const Frame& frame : m_frames)
        height = std::min(height, frame.lines());
    QImage image;
    try {
        image = makeRgb32Image(width, height);
    } catch (const std::exception&) {
        *error = QStringLiteral("The scanned image is too large.");
        return QImage();
    }
    // The black fill makes every pixel opaque and sets channels not yet written to 0, ready for
    // the masked writes below.
    image.fill(Qt::black);
    for (const Frame& frame : m_frames) {
        const FrameFormat& f = frame.format;
        const bool grayBits = f.kind == Kind::Gray;
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const uchar*>(frame.bytes.constData()) +
                               qsizetype(y) * f.bytesPerLine;
            QRgb* out = rgbRow(image, y);
            for (int x = 0; x < width; ++x) {
                QRgb& px = out[x];
                switch (f.kind) {
                case Kind::Gray: {
                    const uchar v = sample(line, x, f.depth, grayBits);
                    px = qRgb(v, v, v);
                    break;
                }
                case Kind::Rgb:
                    px = qRgb(sample(line, qsizetype(x) * 3, f.depth, false),
                              sample(line, qsizetype(x) * 3 + 1, f.depth, false),
                              sample(line, qsizetype(x) * 3 + 2, f.depth, false));
                    break;
                case Kind::Red:
                    // Each channel frame replaces only its own 8 bits of the pixel and keeps what
                    // earlier frames wrote.
                    px = (px & 0xff00ffffu) | (QRgb(sample(line, x, f.depth, false)) << 16);
                    break;
                case Kind::Green:
                    px = (px & 0xffff00ffu) | (QRgb(sample(line, x, f.depth, false)) << 8);
                    break;
                case Kind::Blue:
                    px = (px & 0xffffff00u) | QRgb(sample(line, x, f.depth, false));
                    break;
                }
            }
        }
    }
    return image;
}

} // namespace scrivo
