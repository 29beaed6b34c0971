// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace scrivo
{

// The pictures of the maker's common windows, painted by the application at
// the size asked for (in device pixels), so they stay sharp at any
// resolution and nothing has to ship beside the executable.

// The application's icon; a painted page with text lines when the desktop
// has none.
QIcon applicationIcon();
// A thin cross on a transparent background, in the given colour.
QPixmap paintCloseGlyph(int size, const QColor& colour);
// A small downward arrow for buttons that open a menu.
QPixmap paintMenuArrow(int size, const QColor& colour);
// The maker's logo: the word BRINDLE on a dark band with a green underline.
QPixmap paintMakerLogo(QSize size);
// The hidden picture of the about box: a cat sitting under the moon.
QPixmap paintCat(QSize size);
// A face for the opinion panels: smiling when happy, frowning otherwise.
QPixmap paintOpinionFace(int size, bool happy);
// An envelope for the Send button.
QPixmap paintEnvelope(int size, const QColor& colour);

} // namespace scrivo
