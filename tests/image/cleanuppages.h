// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QTransform>

namespace scrivo::test
{

// Pages for the clean-up tests: lines of ordinary English words in black
// on white paper (8-bit grey), the same on every run.
struct TextPage {
    QImage page;
    // Only the marked word (at its place on the page) on white: its ink,
    // put through the same changes as the page, shows where the word lies.
    QImage markedWordOnly;
};
// The marked word is "NINE"; pixelSize is the font's, the small letters'
// height is about half of it.
inline const QString kMarkedWord = QStringLiteral("NINE");
TextPage textPage(QSize size, int pixelSize, int lines);

// The picture turned clockwise by degrees about its centre, on a white
// canvas that holds all of it.
QImage tilted(const QImage& picture, double degrees);
// The picture turned clockwise by quarter turns.
QImage turned(const QImage& picture, int quarterTurns);
// The picture under a shadow: a dark band across it and light falling off
// towards one side (paper from white down to about a third of it).
QImage shadowed(const QImage& picture);

// The box that holds every pixel darker than mid-grey; empty when none.
QRect inkBox(const QImage& picture);

} // namespace scrivo::test
