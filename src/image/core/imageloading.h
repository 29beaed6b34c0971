#pragma once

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

// Decodes the file through the decoder registered for its extension, at
// full size and in the file's own pixel format. Throws ScrivoError with the
// decoder's message when the extension is unknown or the file cannot be
// decoded.
QImage loadImageFullSize(const QString& path);

// Decodes the file by its content and draws it, shrunk to fit the box, onto
// an RGB picture (transparent parts become white). A picture that already
// fits is copied at its own size. Throws ScrivoError when nothing decodes it.
QImage loadImageDownscaledFile(const QString& path, int limitW = kDownscaleLimit,
                               int limitH = kDownscaleLimit);

// An RGB copy of a picture with transparent parts laid on white: the form
// pasted pictures and hand-off bitmaps take.
QImage toRgbBitmap(const QImage& image);

// Walks a copied-file list from the first name to the last and loads the
// first file with a pasteable extension that decodes. Files that fail are
// passed over silently.
std::optional<QImage> loadFirstPasteableFile(const QStringList& paths);

// The file a drop opens: the last of the dropped names. A name that is not
// a local file (an empty read) stops the walk and nothing is opened.
std::optional<QString> lastDroppedFile(const QList<QUrl>& urls);

// Writes the picture as PNG when the name ends in ".png" (any case), as JPEG
// at quality 90 otherwise. Throws ScrivoError with the encoder's message.
void saveWorkingImage(const QImage& image, const QString& path);

} // namespace scrivo
