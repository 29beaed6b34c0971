// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace scrivo
{

// One frame as the device announces it before sending its bytes. The kinds
// and the meaning of the fields are SANE's; lines is -1 when the device does
// not know the length in advance (hand-held scanners).
struct FrameFormat {
    enum class Kind { Gray, Rgb, Red, Green, Blue };
    Kind kind = Kind::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0;
    int depth = 8;
};

// Collects the frames of one page (one gray or RGB frame, or a red, a green
// and a blue frame) and turns them into an opaque RGB32 picture. The device
// is outside input: every announced format and every byte count is checked,
// and a short or overlong frame gives an error instead of a broken picture.
class PageAssembler
{
public:
    // Starts the next frame. False with an English error text when the
    // format cannot be taken (unknown depth, inconsistent line length, a
    // page too large to hold, a frame that does not fit the earlier ones).
    bool beginFrame(const FrameFormat& format, QString* error);
    // Appends raw bytes of the current frame; false (with error) once the
    // frame exceeds its announced size or the memory limit.
    bool append(const char* data, qsizetype size, QString* error);
    // Ends the current frame; false when its bytes do not form one line.
    bool endFrame(QString* error);

    bool complete() const { return m_complete; }
    // The page as RGB32; null until the last frame has ended.
    QImage picture(QString* error) const;

    // Expected bytes of the whole page, or -1 while unknown.
    qint64 expectedBytes() const;
    qint64 receivedBytes() const { return m_received; }

    // Upper bound for the bytes of one frame: a 1200 dpi A3 colour page at
    // 16 bits is about 800 MB.
    static constexpr qint64 kMaxFrameBytes = qint64(1) << 30;

private:
    struct Frame {
        FrameFormat format;
        QByteArray bytes;
        int lines() const { return int(bytes.size() / format.bytesPerLine); }
    };

    QList<Frame> m_frames;
    bool m_open = false;
    bool m_complete = false;
    qint64 m_received = 0;
};

} // namespace scrivo
