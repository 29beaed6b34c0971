// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QRandomGenerator>
#include <QSize>
#include <QString>

namespace scrivo
{

// The about box's background: letters falling down a grid of 8 x 12 pixel
// cells in columns of drops. The model only says which cell gets which
// letter in which colour; the window paints it.
class FallingLetters
{
public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 12;
    static constexpr int kMaxDrops = 5000;
    // A drop clears the cell this many rows above itself, leaving a trail.
    static constexpr int kTrailRows = 40;

    struct Drop {
        int column = 0;
        int row = 0;
        int speed = 1;      // moves one row every speed ticks (1 to 3)
        int brightness = 0; // 0 to 99
    };
    // One cell to paint: a letter in colour, or cleared (black) when letter
    // is null.
    struct Cell {
        int column = 0;
        int row = 0;
        QChar letter;
        QColor colour;
    };

    FallingLetters(QString letters, quint32 seed);

    // Starts over on a surface of the given pixel size: twice as many drops
    // as columns, at random rows.
    void restart(QSize surface);
    // One step of the animation: the cells to paint, in painting order.
    QList<Cell> tick();

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    const QList<Drop>& drops() const { return m_drops; }

    static QColor brightColour(int brightness);
    static QColor dimColour(int brightness);

private:
    void renew(Drop& drop);
    void draw(const Drop& drop, QList<Cell>& cells);

    QString m_letters;
    QRandomGenerator m_random;
    int m_columns = 0;
    int m_rows = 0;
    quint64 m_ticks = 0;
    QList<Drop> m_drops;
};

} // namespace scrivo
