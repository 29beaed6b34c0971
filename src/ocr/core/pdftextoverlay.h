// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <array>
#include <qpdf/QPDFObjectHandle.hh>

class QPDF;
class QPDFPageObjectHelper;

namespace scrivo
{

// The matrix (a b c d e f) that lays a text layer, drawn on a page of
// layerPoints, over the part of a page that a viewer shows: box is that
// page's visible area in its own coordinates (x, y, width, height, y up) and
// rotate its /Rotate (a multiple of 90, turned clockwise when shown). The
// layer's corners meet the shown page's corners, so the picture the layer
// was recognised from may have been drawn at any resolution. Units cancel
// out: a /UserUnit scales page and layer alike. placement, when not the
// identity, is where the layer's picture lies on the shown page, in
// fractions of each one's width and height (y down): a straightened or
// turned copy's words then land on the page's own picture.
std::array<double, 6> textLayerMatrix(QSizeF layerPoints, const QRectF& box, int rotate,
                                      const QTransform& placement = {});

// Lays text layers (one-page PDFs of renderPdfTextLayer) over pages of one
// output document as form XObjects. The glyph-less font is stored once for
// all pages that carry the same font resources.
class TextOverlay
{
public:
    explicit TextOverlay(QPDF& out) : m_out(out) {}

    // Adds the layer to page's content: the page's own content streams stay
    // as they are, wrapped in q/Q, and the layer is drawn after them, placed
    // by the page's crop box (within its media box), its rotation and
    // placement (see textLayerMatrix). False, without a change to the page,
    // when layer is not a one-page PDF.
    bool lay(QPDFPageObjectHelper& page, const QByteArray& layer, const QTransform& placement = {});

private:
    QPDFObjectHandle copyLayer(const QByteArray& layer, QSizeF& points);
    void shareFont(QPDFObjectHandle& form);

    QPDF& m_out;
    QPDFObjectHandle m_resources;
};

// A page's rotation as a multiple of 90 in 0..270; 0 when absent or odd.
int pageRotation(QPDFPageObjectHelper& page);

// The part of the page a viewer shows: its crop box within its media box.
QRectF visiblePageBox(QPDFPageObjectHelper& page);

} // namespace scrivo
