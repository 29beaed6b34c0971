// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/pdftextoverlay.h"

#include "ocr/core/textlayerspacing.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QUtil.hh>

namespace scrivo
{
namespace
{

QRectF boxOf(QPDFObjectHandle array)
{
    if (!array.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
    const double left = std::min(r.llx, r.urx);
    const double bottom = std::min(r.lly, r.ury);
    return QRectF(left, bottom, std::abs(r.urx - r.llx), std::abs(r.ury - r.lly));
}

std::string number(double value)
{
    return QUtil::double_to_string(value, 4);
}

std::string layerDrawing(const std::array<double, 6>& m, const std::string& name)
{
    std::string text = "Q\nq\n";
    for (double value : m)
        text += number(value) + ' ';
    return text + "cm\n" + name + " Do\nQ\n";
}

// What a layer's resources hold, with each font told by its name and base
// font; empty when there is no font.
std::string fontSignature(QPDFObjectHandle resources)
{
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary())
        return {};
    std::string signature;
    for (const std::string& key : resources.getKeys())
        if (key != "/Font")
            signature += key + resources.getKey(key).unparse() + ';';
    for (const std::string& key : fonts.getKeys()) {
        QPDFObjectHandle font = fonts.getKey(key);
        signature += key + '=' +
                     (font.isDictionary() ? font.getKey("/BaseFont").unparse() : std::string()) +
                     ';';
    }
    return signature;
}

// The form's drawing arrives uncompressed, and the output compresses only
// what is new: this is new. Its words are spaced on the way, so that
// viewers read its lines whole.
void compress(QPDFObjectHandle& form)
{
    const std::shared_ptr<Buffer> drawing = form.getStreamData(qpdf_dl_generalized);
    const QByteArray spaced = closeWordGaps(QByteArray::fromRawData(
        reinterpret_cast<const char*>(drawing->getBuffer()), qsizetype(drawing->getSize())));
    Pl_Buffer compressed("text layer");
    Pl_Flate flate("text layer", &compressed, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(spaced.constData()), size_t(spaced.size()));
    flate.finish();
    form.replaceStreamData(compressed.getBufferSharedPointer(),
                           QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
}

// Stretches the layer over the shown page and turns it into the page's own
// coordinates.
std::array<double, 6> stretchedLayerMatrix(QSizeF layerPoints, const QRectF& box, int rotate)
{
    const bool across = rotate == 90 || rotate == 270;
    const double shownWidth = across ? box.height() : box.width();
    const double shownHeight = across ? box.width() : box.height();
    const double sx = shownWidth / layerPoints.width();
    const double sy = shownHeight / layerPoints.height();
    const double x0 = box.left();
    const double y0 = box.top(); // the box's lower edge: y grows upwards here
    const double x1 = x0 + box.width();
    const double y1 = y0 + box.height();
    // Shown point (X, Y), from the shown page's lower left corner, to the
    // page's own coordinates: the shown page is the box turned clockwise.
    switch (rotate) {
    case 90:
        return {0, sx, -sy, 0, x1, y0};
    case 180:
        return {-sx, 0, 0, -sy, x1, y1};
    case 270:
        return {0, -sx, sy, 0, x0, y1};
    default:
        return {sx, 0, 0, sy, x0, y0};
    }
}

} // namespace

std::array<double, 6> textLayerMatrix(QSizeF layerPoints, const QRectF& box, int rotate,
                                      const QTransform& placement)
{
    if (placement.isIdentity())
        return stretchedLayerMatrix(layerPoints, box, rotate);
    // Layer points (y up) to fractions of the picture (y down), through the
    // placement to fractions of the shown page, to its points (y up), and
    // from there as an unplaced layer of the shown page's size.
    const bool across = rotate == 90 || rotate == 270;
    const QSizeF shown = across ? box.size().transposed() : box.size();
    const QTransform toFractions(1.0 / layerPoints.width(), 0, 0, -1.0 / layerPoints.height(), 0,
                                 1);
    const QTransform toShown(shown.width(), 0, 0, -shown.height(), 0, shown.height());
    const std::array<double, 6> s = stretchedLayerMatrix(shown, box, rotate);
    const QTransform m =
        toFractions * placement * toShown * QTransform(s[0], s[1], s[2], s[3], s[4], s[5]);
    return {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
}

int pageRotation(QPDFPageObjectHelper& page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger())
        return 0;
    const long long turned = ((rotate.getIntValue() % 360) + 360) % 360;
    return turned % 90 == 0 ? int(turned) : 0;
}

QRectF visiblePageBox(QPDFPageObjectHelper& page)
{
    const QRectF media = boxOf(page.getMediaBox());
    const QRectF crop = boxOf(page.getCropBox()).intersected(media);
    return crop.isEmpty() ? media : crop;
}

bool TextOverlay::lay(QPDFPageObjectHelper& page, const QByteArray& layer,
                      const QTransform& placement)
{
    QSizeF points;
    QPDFObjectHandle form = copyLayer(layer, points);
    const QRectF box = visiblePageBox(page);
    if (form.isNull() || points.isEmpty() || box.isEmpty())
        return false;
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    // The page may share its picture dictionary with other pages; the name
    // added here is this page's alone.
    QPDFObjectHandle pictures = resources.getKey("/XObject");
    pictures = pictures.isDictionary() ? pictures.shallowCopy() : QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", pictures);
    int suffix = 1;
    const std::string name = resources.getUniqueResourceName("/ScrivoText", suffix);
    pictures.replaceKey(name, form);
    page.addPageContents(QPDFObjectHandle::newStream(&m_out, "q\n"), true);
    page.addPageContents(
        QPDFObjectHandle::newStream(
            &m_out,
            layerDrawing(textLayerMatrix(points, box, pageRotation(page), placement), name)),
        false);
    return true;
}

QPDFObjectHandle TextOverlay::copyLayer(const QByteArray& layer, QSizeF& points)
{
    try {
        QPDF text;
        text.setSuppressWarnings(true);
        text.processMemoryFile("text layer", layer.constData(), size_t(layer.size()));
        // The layer's bytes and document go when this returns.
        text.setImmediateCopyFrom(true);
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(text).getAllPages();
        if (pages.size() != 1)
            return QPDFObjectHandle::newNull();
        const QRectF box = visiblePageBox(pages.front());
        QPDFObjectHandle form = m_out.copyForeignObject(pages.front().getFormXObjectForPage(false));
        // The form draws in the layer page's coordinates: the matrix lays
        // them from the page's lower left corner.
        form.getDict().replaceKey("/Matrix", QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(
                                                 1, 0, 0, 1, -box.left(), -box.top())));
        points = box.size();
        compress(form);
        shareFont(form);
        return form;
    } catch (const std::exception&) {
        return QPDFObjectHandle::newNull();
    }
}

void TextOverlay::shareFont(QPDFObjectHandle& form)
{
    // Every layer comes from the same renderer with the same font: the
    // first page's copy serves them all, and the later copies are written
    // nowhere since nothing refers to them.
    QPDFObjectHandle resources = form.getDict().getKey("/Resources");
    if (!resources.isDictionary())
        return;
    if (!m_resources.isInitialized()) {
        m_resources = resources;
        return;
    }
    const std::string signature = fontSignature(resources);
    if (!signature.empty() && signature == fontSignature(m_resources))
        form.getDict().replaceKey("/Resources", m_resources);
}

} // namespace scrivo
