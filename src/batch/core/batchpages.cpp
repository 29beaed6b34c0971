// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/batchpages.h"

#include "image/core/pagecleanup.h"
#include "ocr/core/pdftextlayer.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace scrivo
{
namespace
{

// The mapping as one affine matrix: itself when it is one; otherwise (a
// perspective undone, bent lines straightened) the matrix through three
// corners of the picture read, which a PDF's text layer can follow.
QTransform transformOf(const PageMapping& mapping)
{
    // A mapping that is exactly affine is used as it is; only the others are approximated.
    if (const auto exact = mapping.transform(); exact && exact->isAffine())
        return *exact;
    const QSizeF size = mapping.derivedSize();
    const QPointF origin = mapping.toOriginal(QPointF(0, 0));
    // x is the original-picture step for one derived pixel along the top edge. A width of 1000
    // spanning 2000 original pixels gives x = (2, 0).
    const QPointF x = (mapping.toOriginal(QPointF(size.width(), 0)) - origin) / size.width();
    const QPointF y = (mapping.toOriginal(QPointF(0, size.height())) - origin) / size.height();
    // The columns are the x step, the y step and the origin. The fourth corner is not used, so the
    // matrix matches the mapping only at three corners.
    return QTransform(x.x(), x.y(), y.x(), y.y(), origin.x(), origin.y());
}

bool isAffine(const PageMapping& mapping)
{
    const auto exact = mapping.transform();
    return exact && exact->isAffine();
}

} // namespace

BatchPages::BatchPages(const std::vector<PageSource>& sources,
                       const std::map<QString, ToolPage>& toolPages)
    : m_placements(sources.size()), m_kept(sources.size(), false)
{
    for (const PageSource& source : sources) {
        const auto tool = toolPages.find(source.path);
        // A page drawn by the page tools is named after its PDF, not after the drawing.
        m_names += QFileInfo(tool != toolPages.end() ? tool->second.pdf : source.path).fileName();
        // A PDF page's source.page counts from 1 and becomes 0-based here. A tool's page is
        // already 0-based.
        if (source.kind == PageSource::Kind::PdfPage)
            m_pages += SearchablePdfPage::ofPdf(source.path, source.page - 1, source.password);
        else if (tool != toolPages.end())
            m_pages += SearchablePdfPage::ofPdf(tool->second.pdf, tool->second.page);
        else if (source.kind == PageSource::Kind::PictureFile)
            m_pages += SearchablePdfPage::ofPictureFile(source.path, 0);
        else
            m_pages += SearchablePdfPage::ofPicture(source.picture, source.ppi);
    }
}

PreparedPage BatchPages::cleanUp(const QImage& picture, int ppi, int index)
{
    CleanedPage cleaned = cleanUpPage(picture, ppi);
    // toOriginal stays empty when the clean-up left the geometry as it was, so boxes are taken as
    // they are.
    PreparedPage prepared{std::move(cleaned.picture), cleaned.ppi, {}};
    if (!cleaned.mapping.isIdentity()) {
        const PageMapping mapping = cleaned.mapping;
        // The mapping is copied into the function, which therefore outlives the cleaned page.
        prepared.toOriginal = [mapping](const QRect& box) { return mapping.toOriginal(box); };
    }
    std::lock_guard lock(m_mutex);
    // An index outside the queue still gets its cleaned picture, only no placement.
    if (size_t(index) < m_placements.size())
        m_placements[size_t(index)] = {
            cleaned.mapping, transformOf(cleaned.mapping), {}, picture.size(), ppi};
    return prepared;
}

void BatchPages::addLayer(TTesseractOCR4& engine, const QImage& picture, int ppi, int index)
{
    // The layer is as large as the picture read at its resolution; a
    // picture that records none is placed at 300 dpi, as new pages are.
    const int dpi = ppi > 0 ? ppi : 300;
    // The layer is rendered before the lock is taken, so workers wait on one another only for the
    // short store below.
    QByteArray layer = renderPdfTextLayer(engine, picture.size(), dpi);
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= m_pages.size())
        return;
    m_pages[index].textLayer = std::move(layer);
    Placement& placement = m_placements[size_t(index)];
    placement.recognised = picture.size();
    // An empty loaded size means cleanUp never recorded this page.
    if (placement.loaded.isEmpty()) {
        // No clean-up step: the engine read the page as loaded.
        placement.loaded = picture.size();
        placement.loadedPpi = ppi;
    }
}

LayoutPlacement BatchPages::layoutPlacement(int index, const QImage& picture, int ppi) const
{
    LayoutPlacement placement;
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= m_pages.size())
        return placement;
    const Placement& placed = m_placements.at(size_t(index));
    // Without the clean-up step the engine read the page as loaded.
    const bool cleaned = !placed.loaded.isEmpty();
    placement.toPicture = cleaned ? placed.toLoaded : QTransform();
    placement.pictureSize = cleaned ? placed.loaded : picture.size();
    placement.ppi = cleaned ? placed.loadedPpi : ppi;
    placement.imageName = m_names.at(index);
    const QString& file = m_pages.at(index).pictureFile;
    // own is the picture file's upright size. A page with no picture file has none, and no
    // rescaling is done.
    const QSize own = file.isEmpty() ? QSize() : uprightPictureSize(file);
    const QSize loaded = placement.pictureSize;
    QTransform toFile;
    // A file 4000×3000 loaded shrunk to 2000×1500 scales by 2 both ways. A loaded 150 ppi then
    // becomes 300 for the file.
    if (!own.isEmpty() && !loaded.isEmpty() && own != loaded) {
        toFile = QTransform::fromScale(double(own.width()) / loaded.width(),
                                       double(own.height()) / loaded.height());
        placement.toPicture *= toFile;
        placement.ppi = pictureFileDpi(file, loaded, placement.ppi);
        placement.pictureSize = own;
    }
    // Through a perspective or bent lines each box follows the way back
    // itself: the nearest matrix would put words beside their lines.
    if (cleaned && !isAffine(placed.mapping))
        placement.mapBox = [mapping = placed.mapping, toFile](const QRectF& box) {
            // toFile is the identity when the loaded picture already had the file's size.
            return toFile.mapRect(QRectF(mapping.toOriginal(box.toAlignedRect())));
        };
    return placement;
}

void BatchPages::keepAsItIs(int index)
{
    std::lock_guard lock(m_mutex);
    // An index outside the queue is ignored.
    if (size_t(index) < m_kept.size())
        m_kept[size_t(index)] = true;
}

bool BatchPages::hasText() const
{
    std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        if (!m_pages.at(i).textLayer.isEmpty() || m_kept.at(size_t(i)))
            return true;
    return false;
}

QList<SearchablePdfPage> BatchPages::pages() const
{
    std::lock_guard lock(m_mutex);
    QList<SearchablePdfPage> pages = m_pages;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SearchablePdfPage& page = pages[i];
        const Placement& placement = m_placements.at(size_t(i));
        // Only a page from a PDF can keep its own text; a kept picture page is not marked.
        page.takenWithOwnText = m_kept.at(size_t(i)) && page.fromPdf();
        // A page without a layer keeps what the constructor gave it.
        if (page.textLayer.isEmpty())
            continue;
        page.recognisedToPage = placement.toLoaded;
        page.recognisedPixels = placement.recognised;
        page.pagePixels = placement.loaded;
        if (!page.pictureFile.isEmpty())
            page.dpi = pictureFileDpi(page.pictureFile, placement.loaded, placement.loadedPpi);
    }
    return pages;
}

QSize uprightPictureSize(const QString& file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // reader.size() is the stored size. Rotate270 includes the Rotate90 bit, so either quarter
    // turn swaps it: 3000×4000 becomes 4000×3000.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

int pictureFileDpi(const QString& file, QSize loaded, int loadedPpi)
{
    const QSize own = uprightPictureSize(file);
    // Any unknown size or resolution gives 0. This also avoids a division by a zero width.
    if (loaded.isEmpty() || loadedPpi <= 0 || own.isEmpty())
        return 0;
    // Only the widths scale the resolution. 150 ppi for 1000 loaded pixels of a 2000-pixel-wide
    // file gives 300.
    const int dpi = int(std::lround(double(loadedPpi) * own.width() / loaded.width()));
    // As for new pages: a resolution no scan has is not believed.
    return dpi >= 70 && dpi <= 2400 ? dpi : 0;
}

} // namespace scrivo
