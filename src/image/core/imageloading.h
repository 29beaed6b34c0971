// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/resolution.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace scrivo
{

// The box a large picture is shrunk into when the downscale option is on.
inline constexpr int kDownscaleLimit = 2000;

// Round to nearest, ties to the even neighbour (500.5 -> 500, 501.5 -> 502).
int roundHalfEven(double value);

// The size a picture of `original` gets in a box of limitW x limitH:
// shrunk without distortion, never enlarged, each side rounded half-even.
QSize downscaledSize(QSize original, int limitW = kDownscaleLimit, int limitH = kDownscaleLimit);

// The lower-cased extension of a path, dot included (".png"), or empty.
QString lowerExtension(const QString& path);

// True when the extension (as lowerExtension gives it) has a registered
// decoder for full-size loading.
bool isRegisteredPictureExtension(const QString& extension);

// True for the extensions a pasted file list may contain.
bool isPasteablePictureExtension(const QString& extension);

// Every loader turns the picture upright by its orientation tag (phone
// photos) and refuses, before decoding, a picture whose decoded form would
// not fit the memory the machine can spare, with a "too large" message that
// gives its size.

// Decodes the file through the decoder registered for its extension, at
// full size and in the file's own pixel format; a name without any extension
// is decoded by its content. Throws ScrivoError with the decoder's message
// when the extension is unknown or the file cannot be decoded.
QImage loadImageFullSize(const QString& path);

// Decodes the file by its content and draws it, shrunk to fit the box, onto
// an RGB picture (transparent parts become white). A picture that already
// fits is copied at its own size. JPEG is decoded straight at about the
// smaller size; other formats are decoded in full and averaged down band by
// band, so no second full-size copy is made. Throws ScrivoError when nothing
// decodes it.
QImage loadImageDownscaledFile(const QString& path, int limitW = kDownscaleLimit,
                               int limitH = kDownscaleLimit);

// The share of memory a decoded picture may take: half of the machine's.
qint64 pictureMemoryBudget();

// An RGB copy of a picture with transparent parts laid on white: the form
// pasted pictures and hand-off bitmaps take. The resolution stays.
QImage toRgbBitmap(const QImage& image);

// Writes the picture as the BMP file the engine reads. The file states the
// picture's resolution when it is known and none otherwise, so that the
// engine estimates it instead of trusting a screen's 96 dpi. Throws
// ScrivoError naming the file when it cannot be written.
void writeHandOffBitmap(const QImage& image, const QString& path);

// Walks a copied-file list from the first name to the last and loads the
// first file with a pasteable extension that decodes. Files that fail are
// passed over silently.
std::optional<QImage> loadFirstPasteableFile(const QStringList& paths);

// The file a drop opens: the last of the dropped names. A name that is not
// a local file (an empty read) stops the walk and nothing is opened.
std::optional<QString> lastDroppedFile(const QList<QUrl>& urls);

// Writes the picture as PNG when the name ends in ".png" (any case), as JPEG
// at quality 90 otherwise. The earlier file is replaced only once the new
// one is complete. Throws ScrivoError with the encoder's or the file's
// message.
void saveWorkingImage(const QImage& image, const QString& path);

} // namespace scrivo
