// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/wordpreview.h"

#include "text/core/doubtfulwords.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace scrivo
{
namespace
{

// The preview's largest size in logical pixels, and how far a small crop is
// enlarged: a word read from a low-resolution page stays readable without
// turning into blocks.
constexpr int kMaxWidth = 480;
constexpr int kMaxHeight = 160;
constexpr double kMaxZoom = 3.0;

QImage outlinedCrop(const QImage& picture, const QRect& area, const QRect& box)
{
    QImage crop = picture.copy(area).convertToFormat(QImage::Format_RGB32);
    // The smallest of three limits wins: a 200×40 crop gets min(3, 2.4, 4) = 2.4 and becomes
    // 480×96; a 100×20 crop is capped at 3×; a 960×100 crop shrinks to 0.5.
    const double zoom =
        std::min({kMaxZoom, double(kMaxWidth) / crop.width(), double(kMaxHeight) / crop.height()});
    crop = crop.scaled((QSizeF(crop.size()) * zoom).toSize(), Qt::KeepAspectRatio,
                       Qt::SmoothTransformation);
    QPainter painter(&crop);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 144, 0), 2));
    // The box is moved into crop coordinates and grown by a pixel on each side, so the outline
    // lies around the word, then scaled by the same zoom as the image.
    const QRectF word = QRectF(box.translated(-area.topLeft())).adjusted(-1, -1, 1, 1);
    painter.drawRect(QRectF(word.topLeft() * zoom, word.size() * zoom));
    return crop;
}

} // namespace

WordPreview::WordPreview(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("DoubtfulWordPreview"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void WordPreview::showWord(const QImage& picture, const QRect& box, const QRect& wordRect)
{
    // Stored before the check, so shownArea reports this call's area even when the preview is
    // hidden.
    m_area = previewArea(box, picture.size());
    if (picture.isNull() || m_area.isEmpty()) {
        hide();
        return;
    }
    // The box is clipped to the picture before being outlined.
    setPixmap(QPixmap::fromImage(outlinedCrop(picture, m_area, box & picture.rect())));
    // The label must take the pixmap's size first, as place uses width and height.
    adjustSize();
    place(wordRect);
    show();
    raise();
}

void WordPreview::place(const QRect& wordRect)
{
    const QWidget* host = parentWidget();
    const int gap = 4;
    int y = wordRect.bottom() + gap;
    // With a host 600 high, a word ending at 560 and a preview 100 high, y = 564 would overflow,
    // so the preview goes above the word, at least at 0.
    if (y + height() > host->height())
        y = std::max(0, wordRect.top() - gap - height());
    // Keeps the right edge inside the host; a preview wider than the host starts at 0.
    const int x = std::clamp(wordRect.left(), 0, std::max(0, host->width() - width()));
    move(x, y);
}

} // namespace scrivo
