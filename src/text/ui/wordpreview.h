// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QLabel>
#include <QRect>

namespace scrivo
{

// The piece of the picture around a word, shown beside the word in the
// editor so the text can be compared with the page without leaving it. The
// word's box is outlined.
class WordPreview : public QLabel
{
    Q_OBJECT
public:
    explicit WordPreview(QWidget* parent);

    // Shows box of picture next to wordRect (in the parent's coordinates):
    // below it, or above when there is no room below. Hidden when the box
    // lies outside the picture.
    void showWord(const QImage& picture, const QRect& box, const QRect& wordRect);
    // The picture's part shown last (in picture pixels).
    QRect shownArea() const { return m_area; }

private:
    void place(const QRect& wordRect);

    QRect m_area;
};

} // namespace scrivo
