// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QTransform>
#include <array>

namespace scrivo::test
{

// Pages for the clean-up tests: lines of ordinary English words in black
// on white paper (8-bit grey), the same on every run.
struct TextPage {
    QImage page;
    // Only the marked word (at its place on the page) on white: its ink,
    // put through the same changes as the page, shows where the word lies.
    QImage markedWordOnly;
    // The page's text, line by line.
    QString text;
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

// A phone's photograph of the page: lying on a desk of the given grey,
// seen at an angle (its corners at the four points), with the camera's
// noise. A desk of 255 and no noise show only the page's ink.
struct Photo {
    QImage picture;
    std::array<QPointF, 4> corners; // top left, top right, bottom right, bottom left
};
Photo onDesk(const QImage& page, int desk, bool noise = true);
// The page's lines bent as an open book's: each column moved down by
// amplitude * sin(pi * x / width), most in the middle.
QImage bentLines(const QImage& page, double amplitude);

// The box that holds every pixel darker than mid-grey; empty when none.
QRect inkBox(const QImage& picture);

} // namespace scrivo::test
