// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/scannedpage.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>

namespace scrivo
{
namespace
{

// Larger pictures would not fit Qt's limit for one picture.
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

// The page's drawing, operator by operator, with the last numbers seen.
class DrawingCheck : public QPDFObjectHandle::ParserCallbacks
{
public:
    // Operands come before their operator in the content stream, so every non-operator object is
    // collected here until the next operator uses them; the list is cleared after each operator.
    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            m_operands.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        // A cm with six numbers stores its matrix; a non-number operand marks the drawing as not
        // plain. A second cm overwrites the matrix, but the transform count then rules the page
        // out.
        if (op == "cm" && m_operands.size() == 6) {
            for (int i = 0; i < 6; ++i) {
                if (!m_operands[std::size_t(i)].isNumber())
                    m_plain = false;
                else
                    m_matrix[i] = m_operands[std::size_t(i)].getNumericValue();
            }
            ++m_transforms;
        } else if (op == "Do" && m_operands.size() == 1 && m_operands[0].isName()) {
            m_drawn.push_back(m_operands[0].getName());
        } else if (op != "q" && op != "Q") {
            m_plain = false;
        }
        m_operands.clear();
    }
    // Nothing is left to check at the end of the stream; the decision is made by drawsOnePicture.
    void handleEOF() override {}

    // One transform, then one picture: "q w 0 0 h x y cm /Im Do Q".
    bool drawsOnePicture() const { return m_plain && m_transforms == 1 && m_drawn.size() == 1; }
    // Only valid after drawsOnePicture answered true: with no Do the list is empty and front() has
    // nothing to give.
    const std::string& picture() const { return m_drawn.front(); }
    // The six numbers a b c d e f of the last cm; all zero when none was seen.
    const double* matrix() const { return m_matrix; }

private:
    std::vector<QPDFObjectHandle> m_operands;
    std::vector<std::string> m_drawn;
    double m_matrix[6] = {};
    int m_transforms = 0;
    bool m_plain = true;
};

// One point of slack. A box 595.28 points wide matches a matrix width of 595 or 596.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1.0;
}

// The picture covers the page's box exactly, upright.
bool coversPage(const double* m, QPDFObjectHandle box)
{
    // The box is [llx lly urx ury]. Example: MediaBox [0 0 595.28 841.89] with cm 595 0 0 842 0 0
    // passes, since the widths differ by 0.28 and the heights by 0.11. b and c must be exactly 0,
    // so a turned or skewed picture fails. A negative d (flipped) fails the height check.
    if (!box.isArray() || box.getArrayNItems() != 4)
        return false;
    double edge[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle value = box.getArrayItem(i);
        if (!value.isNumber())
            return false;
        edge[i] = value.getNumericValue();
    }
    return near(m[0], edge[2] - edge[0]) && near(m[3], edge[3] - edge[1]) && m[1] == 0 &&
           m[2] == 0 && near(m[4], edge[0]) && near(m[5], edge[1]);
}

// A missing or non-integer entry gives 0, which callers reject: as a width or height it fails the
// size test, and as a bit depth it matches no format.
int intEntry(QPDFObjectHandle dict, const char* key)
{
    QPDFObjectHandle value = dict.getKey(key);
    return value.isInteger() ? value.getIntValueAsInt() : 0;
}

// A one-element filter array counts as that filter. A chain of several filters, or a non-name,
// gives "?", which no caller accepts. An empty string means the stream has no filter.
std::string filterOf(QPDFObjectHandle dict)
{
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    if (filter.isNull())
        return std::string();
    return filter.isName() ? filter.getName() : std::string("?");
}

// Grey, RGB or black-and-white pixels, one row after the other.
QImage fromPixels(const Buffer& data, int width, int height, int bits, const std::string& space,
                  bool inverted)
{
    // Only 8-bit grey, 1-bit grey and 8-bit RGB are read. Any other depth or colour space,
    // including a colour space given as an array (its name arrives empty), returns a null picture.
    QImage::Format format = QImage::Format_Invalid;
    int channels = 1;
    if (space == "/DeviceGray" && bits == 8)
        format = QImage::Format_Grayscale8;
    else if (space == "/DeviceGray" && bits == 1)
        format = QImage::Format_Mono;
    else if (space == "/DeviceRGB" && bits == 8)
        format = QImage::Format_RGB888, channels = 3;
    if (format == QImage::Format_Invalid)
        return QImage();
    // Stream rows are padded to whole bytes. Example: 1-bit width 1700 gives (1700+7)/8 = 213
    // bytes; 8-bit RGB width 100 gives 300.
    const qsizetype rowBytes = (qsizetype(width) * channels * bits + 7) / 8;
    // A stream shorter than its rows need gives a null picture instead of reading past the buffer.
    if (qsizetype(data.getSize()) < rowBytes * height)
        return QImage();
    QImage image(width, height, format);
    if (image.isNull())
        return image;
    // Index 0 is black and 1 is white, as in 1-bit DeviceGray; an inverting Decode swaps the two
    // entries instead of touching the bits.
    if (format == QImage::Format_Mono)
        image.setColorTable({inverted ? qRgb(255, 255, 255) : qRgb(0, 0, 0),
                             inverted ? qRgb(0, 0, 0) : qRgb(255, 255, 255)});
    const unsigned char* rows = data.getBuffer();
    // Copied row by row because QImage scan lines are padded to 4-byte boundaries, while the
    // stream rows are packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rows + y * rowBytes, std::size_t(rowBytes));
    // For grey and RGB, a Decode that starts at 1 means reversed values, so every byte is
    // inverted.
    if (inverted && format != QImage::Format_Mono)
        image.invertPixels();
    return image;
}

QImage decodePicture(QPDFObjectHandle image)
{
    QPDFObjectHandle dict = image.getDict();
    const int width = intEntry(dict, "/Width");
    const int height = intEntry(dict, "/Height");
    // Stencils and masked pictures need compositing with the page, so they are left to the drawing
    // path. The pixel count is capped at kMaxPixels.
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels ||
        dict.getKey("/ImageMask").isBool() || !dict.getKey("/SMask").isNull() ||
        !dict.getKey("/Mask").isNull())
        return QImage();
    const std::string filter = filterOf(dict);
    QPDFObjectHandle space = dict.getKey("/ColorSpace");
    const std::string spaceName = space.isName() ? space.getName() : std::string();
    QPDFObjectHandle decode = dict.getKey("/Decode");
    // Only the first Decode entry is checked: [1 0] counts as inverted.
    const bool inverted = decode.isArray() && decode.getArrayNItems() >= 2 &&
                          decode.getArrayItem(0).isNumber() &&
                          decode.getArrayItem(0).getNumericValue() == 1;
    // The JPEG bytes go to Qt's decoder as stored. An inverted JPEG, or one whose decoded size
    // differs from the dictionary's, is not used.
    if (filter == "/DCTDecode") {
        if (inverted)
            return QImage();
        const std::shared_ptr<Buffer> jpeg = image.getRawStreamData();
        QImage decoded = QImage::fromData(jpeg->getBuffer(), int(jpeg->getSize()), "JPEG");
        return decoded.size() == QSize(width, height) ? decoded : QImage();
    }
    // Past the JPEG case, only unfiltered or Flate streams are decoded here.
    if (!filter.empty() && filter != "/FlateDecode")
        return QImage();
    // The generalized decode level undoes Flate and hands back the raw pixel bytes that fromPixels
    // copies.
    const std::shared_ptr<Buffer> pixels = image.getStreamData(qpdf_dl_generalized);
    return fromPixels(*pixels, width, height, intEntry(dict, "/BitsPerComponent"), spaceName,
                      inverted);
}

// pagePoints is the picture's width in points. Example: 2480 pixels across 595 points give 2480 /
// (595 / 72) ≈ 300.1 ppi, or about 11815 dots per metre. Both axes get the same value.
void setResolution(QImage& picture, double pagePoints)
{
    const double ppi = picture.width() / (pagePoints / 72.0);
    const int dotsPerMeter = qRound(ppi / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
}

} // namespace

std::optional<QImage> fullPagePicture(const QString& pdf, int page, const QByteArray& password)
{
    try {
        // Each call opens its own QPDF object and shares no state with other calls.
        QPDF document;
        document.setSuppressWarnings(true);
        // An empty password is passed as null, which opens the file without one; encodeName gives
        // the file name in the local 8-bit encoding.
        document.processFile(QFile::encodeName(pdf).constData(),
                             password.isEmpty() ? nullptr : password.constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (page < 1 || page > int(pages.size()))
            return std::nullopt;
        QPDFPageObjectHelper& target = pages[std::size_t(page - 1)];
        // Any turn that is not a multiple of 360 (90, 270, -90) falls back to drawing, since the
        // stored picture would be returned unturned.
        QPDFObjectHandle rotate = target.getAttribute("/Rotate", false);
        if (rotate.isInteger() && rotate.getIntValue() % 360 != 0)
            return std::nullopt;
        DrawingCheck drawing;
        // Runs the page's content through DrawingCheck, one object at a time.
        target.parseContents(&drawing);
        if (!drawing.drawsOnePicture())
            return std::nullopt;
        // Maps the page's image resource names to their streams. A Do naming something else, such
        // as a form, is not found, and the page is drawn.
        const std::map<std::string, QPDFObjectHandle> images = target.getImages();
        const auto found = images.find(drawing.picture());
        QPDFObjectHandle box = target.getMediaBox();
        if (found == images.end() || !coversPage(drawing.matrix(), box))
            return std::nullopt;
        QImage picture = decodePicture(found->second);
        if (picture.isNull())
            return std::nullopt;
        // matrix()[0] is the picture's width in points, already checked by coversPage to be within
        // a point of the box width.
        setResolution(picture, drawing.matrix()[0]);
        return picture;
    } catch (const std::exception&) {
        // A damaged or unusual file is drawn instead, which tells its trouble.
        return std::nullopt;
    }
}

DrawnPdfPage readablePdfPage(const QString& pdf, int page, int dpi, const QByteArray& password)
{
    // On success the problem text is empty. Otherwise Poppler draws the page and reports any
    // trouble itself.
    if (std::optional<QImage> picture = fullPagePicture(pdf, page, password))
        return {std::move(*picture), QString()};
    return drawPdfPageWithPoppler(pdf, page, dpi, password);
}

} // namespace scrivo
