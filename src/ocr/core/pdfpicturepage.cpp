// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/pdfpicturepage.h"

#include "common/core/error.h"
#include "common/core/translation.h"
#include "image/core/handoffpicture.h"
#include "ocr/core/enginepicture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <leptonica/allheaders.h>
#include <memory>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QUtil.hh>
#include <stdexcept>
#include <string>
#include <vector>

namespace scrivo
{
namespace
{

using Handle = QPDFObjectHandle;

// Builds the translated message with the file in native separators; being noreturn, callers need
// no value after calling it.
[[noreturn]] void throwUnreadable(const QString& file, const QString& cause)
{
    throw ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot open the picture %s: %s")),
                                 {QDir::toNativeSeparators(file), cause}));
}

// The values an image stream's dictionary is given. The defaults describe 8-bit grey; keepableJpeg
// fills in size and colour space, and g4Image uses 1 bit.
struct ImageFormat {
    int width = 0;
    int height = 0;
    int bitsPerComponent = 8;
    const char* colourSpace = "/DeviceGray";
};

// A JPEG file that goes into the PDF as it is: grey or colour (not CMYK,
// whose inks viewers read differently) and upright without turning.
bool keepableJpeg(const QString& file, ImageFormat& format)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read only to check its header; the bytes themselves are copied into the
    // document later by JpegFileData.
    const QByteArray bytes = input.readAll();
    // Only data that starts with the JPEG start-of-image marker followed by another marker is
    // passed on to Leptonica's header reader.
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return false;
    l_int32 spp = 0, ycck = 0, cmyk = 0;
    if (readHeaderMemJpeg(reinterpret_cast<const l_uint8*>(bytes.constData()), size_t(bytes.size()),
                          &format.width, &format.height, &spp, &ycck, &cmyk) != 0)
        return false;
    // One sample per pixel is grey and three are colour. Any other count, or a YCCK or CMYK file,
    // goes through the sample path instead.
    if ((spp != 1 && spp != 3) || ycck || cmyk)
        return false;
    QImageReader reader(file);
    // A stored orientation would need turning that raw bytes cannot carry, so such a file is
    // decoded and re-encoded upright.
    if (reader.transformation() != QImageIOHandler::TransformationNone)
        return false;
    format.colourSpace = spp == 1 ? "/DeviceGray" : "/DeviceRGB";
    return true;
}

QImage readPicture(const QString& file)
{
    QImageReader reader(file);
    // Applies the file's stored orientation, so decoded pictures come out upright like the kept
    // JPEGs.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // A null picture means the read failed: the reader's own message becomes the cause in the
    // ScrivoError.
    if (picture.isNull())
        throwUnreadable(file, reader.errorString());
    return picture;
}

// Pipes a JPEG file's bytes as they are when the document is written.
class JpegFileData : public Handle::StreamDataProvider
{
public:
    explicit JpegFileData(const QString& file) : m_file(file) {}
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        // The file is opened again only when the document is written, so it must still exist then;
        // otherwise the write fails with this exception.
        QFile input(m_file);
        if (!input.open(QIODevice::ReadOnly))
            throw std::runtime_error("picture file vanished");
        // Copies in 64 KiB chunks, so the file is never held in memory whole.
        std::vector<char> chunk(1 << 16);
        for (qint64 n; (n = input.read(chunk.data(), qint64(chunk.size()))) > 0;)
            pipeline->write(reinterpret_cast<unsigned char*>(chunk.data()), size_t(n));
        pipeline->finish();
    }

private:
    QString m_file;
};

// Compresses a grey or colour picture's samples, one row after the other,
// when the document is written; a picture from a file is read again then.
class FlateSamples : public Handle::StreamDataProvider
{
public:
    FlateSamples(const QString& file, const QImage& picture) : m_file(file), m_picture(picture) {}
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        // With a file, only its name is kept until now and the picture is decoded again here;
        // without one, the picture held since construction is used.
        const QImage picture = handOffPicture(m_file.isEmpty() ? m_picture : readPicture(m_file));
        Pl_Flate flate("picture samples", pipeline, Pl_Flate::a_deflate);
        const bool grey = picture.format() == QImage::Format_Grayscale8;
        // One byte per pixel for grey, three for colour: a 2000-pixel-wide colour row takes 6000
        // bytes, with no padding, matching /Width and 8 bits per component.
        std::vector<unsigned char> row(size_t(picture.width()) * (grey ? 1 : 3));
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* line = picture.constScanLine(y);
            if (grey)
                std::copy(line, line + picture.width(), row.begin());
            else
                for (int x = 0; x < picture.width(); ++x) {
                    // Each pixel is read as a 32-bit QRgb; its alpha is dropped and only red,
                    // green and blue are written.
                    const QRgb p = reinterpret_cast<const QRgb*>(line)[x];
                    row[size_t(x) * 3] = uchar(qRed(p));
                    row[size_t(x) * 3 + 1] = uchar(qGreen(p));
                    row[size_t(x) * 3 + 2] = uchar(qBlue(p));
                }
            flate.write(row.data(), row.size());
        }
        flate.finish();
    }

private:
    QString m_file;
    QImage m_picture;
};

Handle imageStream(QPDF& out, const ImageFormat& format)
{
    // Only the dictionary is set here; each caller supplies the stream data and its filter.
    Handle image = Handle::newStream(&out);
    Handle dict = image.getDict();
    dict.replaceKey("/Type", Handle::newName("/XObject"));
    dict.replaceKey("/Subtype", Handle::newName("/Image"));
    dict.replaceKey("/Width", Handle::newInteger(format.width));
    dict.replaceKey("/Height", Handle::newInteger(format.height));
    dict.replaceKey("/ColorSpace", Handle::newName(format.colourSpace));
    dict.replaceKey("/BitsPerComponent", Handle::newInteger(format.bitsPerComponent));
    return image;
}

// Black and white only: CCITT G4 made by Leptonica, small enough to hold.
Handle g4Image(QPDF& out, const QImage& biLevel)
{
    Pix* pix = pixFromPicture(biLevel, 0);
    L_COMP_DATA* data = nullptr;
    // Counts as made only when the Pix exists, Leptonica reports success and hands back data; any
    // failure is thrown as bad_alloc.
    const bool made = pix && pixGenerateCIData(pix, L_G4_ENCODE, 0, 0, &data) == 0 && data;
    pixDestroy(&pix);
    if (!made)
        throw std::bad_alloc();
    // The compressed bytes are copied out before the Leptonica data is destroyed.
    const std::string bytes(reinterpret_cast<const char*>(data->datacomp), data->nbytescomp);
    // Leptonica says whether 1 bits mean black; /BlackIs1 passes that on to the decoder.
    const bool blackIs1 = data->minisblack != 0;
    l_CIDataDestroy(&data);
    ImageFormat format{biLevel.width(), biLevel.height(), 1, "/DeviceGray"};
    Handle image = imageStream(out, format);
    Handle parms = Handle::newDictionary();
    // A /K of -1 selects pure two-dimensional (Group 4) coding.
    parms.replaceKey("/K", Handle::newInteger(-1));
    parms.replaceKey("/Columns", Handle::newInteger(format.width));
    parms.replaceKey("/Rows", Handle::newInteger(format.height));
    parms.replaceKey("/BlackIs1", Handle::newBool(blackIs1));
    // Unlike the other paths, the G4 bytes are stored in the document now and held in memory.
    image.replaceStreamData(bytes, Handle::newName("/CCITTFaxDecode"), parms);
    return image;
}

Handle pictureImage(QPDF& out, const QString& file, const QImage& given)
{
    ImageFormat format;
    // The JPEG path needs a file; a picture that was passed in is never kept as JPEG.
    if (!file.isEmpty() && keepableJpeg(file, format)) {
        Handle image = imageStream(out, format);
        image.replaceStreamData(std::make_shared<JpegFileData>(file), Handle::newName("/DCTDecode"),
                                Handle::newNull());
        return image;
    }
    // Decoded here only to choose the encoding and learn the size; FlateSamples decodes the file
    // again when the document is written.
    const QImage picture = handOffPicture(file.isEmpty() ? given : readPicture(file));
    if (picture.isNull())
        throw std::invalid_argument("no picture for a new page");
    if (picture.format() == QImage::Format_Mono)
        return g4Image(out, picture);
    // Any format other than 8-bit grey is stored as RGB.
    format = {picture.width(), picture.height(), 8,
              picture.format() == QImage::Format_Grayscale8 ? "/DeviceGray" : "/DeviceRGB"};
    Handle image = imageStream(out, format);
    image.replaceStreamData(std::make_shared<FlateSamples>(file, given),
                            Handle::newName("/FlateDecode"), Handle::newNull());
    return image;
}

std::string number(double value)
{
    // Four decimal places are enough for page sizes in points.
    return QUtil::double_to_string(value, 4);
}

} // namespace

QPDFPageObjectHelper addPicturePage(QPDF& out, const QString& file, const QImage& picture, int dpi)
{
    Handle image = pictureImage(out, file, picture);
    // Pixels times 72 over dpi gives points: 2480 pixels at 300 dpi give 595.2 points.
    const double width = image.getDict().getKey("/Width").getIntValue() * 72.0 / dpi;
    const double height = image.getDict().getKey("/Height").getIntValue() * 72.0 / dpi;
    Handle pictures = Handle::newDictionary();
    pictures.replaceKey("/Im0", image);
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/XObject", pictures);
    Handle page = Handle::newDictionary();
    page.replaceKey("/Type", Handle::newName("/Page"));
    page.replaceKey("/MediaBox", Handle::newArray(Handle::Rectangle(0, 0, width, height)));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents",
                    Handle::newStream(&out, "q " + number(width) + " 0 0 " + number(height) +
                                                " 0 0 cm /Im0 Do Q\n"));
    QPDFPageObjectHelper added(out.makeIndirectObject(page));
    // False appends the page at the end of the document.
    QPDFPageDocumentHelper(out).addPage(added, false);
    // The returned helper is taken from a fresh page list, whose last entry is the page just
    // added.
    return QPDFPageDocumentHelper(out).getAllPages().back();
}

} // namespace scrivo
