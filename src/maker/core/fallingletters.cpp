// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/core/fallingletters.h"

#include <algorithm>

namespace scrivo
{
namespace
{

// The green channel is the level itself, red is 150/255 of it and blue is 100/255. For example,
// level 255 gives (150, 255, 100).
QColor greenish(int level)
{
    return QColor(level * 150 / 255, level, level * 100 / 255);
}

} // namespace

FallingLetters::FallingLetters(QString letters, quint32 seed)
    : m_letters(std::move(letters)), m_random(seed)
{
}

// Maps brightness 0 to 99 onto a level of 0 to 252. For example, 99 gives (148, 252, 98);
// dimColour gives one third of that level, 84, which is (49, 84, 32).
QColor FallingLetters::brightColour(int brightness)
{
    return greenish(brightness * 255 / 100);
}

QColor FallingLetters::dimColour(int brightness)
{
    return greenish(brightness * 255 / 100 / 3);
}

void FallingLetters::renew(Drop& drop)
{
    // bounded(1, 4) excludes 4, so speed is 1 to 3; brightness is 0 to 99.
    drop.speed = m_random.bounded(1, 4);
    drop.brightness = m_random.bounded(100);
}

// With no columns the count is 0, so the modulo never runs. The row bound is at least 1 because
// bounded needs a positive limit.
void FallingLetters::restart(QSize surface)
{
    m_columns = std::max(0, surface.width() / kCellWidth);
    m_rows = std::max(0, surface.height() / kCellHeight);
    m_ticks = 0;
    m_drops.clear();
    const int count = std::min(2 * m_columns, kMaxDrops);
    m_drops.reserve(count);
    for (int i = 0; i < count; ++i) {
        Drop drop;
        drop.column = i % m_columns;
        drop.row = m_random.bounded(std::max(1, m_rows));
        renew(drop);
        m_drops.append(drop);
    }
}

// Each draw picks a new random letter. Rows run from 0 to m_rows + 1, so the cleared trail wraps
// by m_rows + 1. For example, row 10 with 50 rows gives 10 - 40 = -30, plus 51, which is 21.
void FallingLetters::draw(const Drop& drop, QList<Cell>& cells)
{
    const QChar letter =
        m_letters.isEmpty() ? QChar(u' ') : m_letters.at(m_random.bounded(int(m_letters.size())));
    int trail = drop.row - kTrailRows;
    while (trail < 0)
        trail += m_rows + 1;
    cells.append({drop.column, trail, QChar(), QColor(Qt::black)});
    if (drop.row > 0)
        cells.append({drop.column, drop.row - 1, letter, dimColour(drop.brightness)});
    cells.append({drop.column, drop.row, letter, brightColour(drop.brightness)});
}

// Every drop is painted on every tick but moves only on ticks that are a multiple of its speed.
// Past row m_rows + 1 it starts again at row 0 with a new speed and brightness.
QList<FallingLetters::Cell> FallingLetters::tick()
{
    ++m_ticks;
    QList<Cell> cells;
    cells.reserve(m_drops.size() * 3);
    for (Drop& drop : m_drops) {
        draw(drop, cells);
        if (m_ticks % quint64(drop.speed) != 0)
            continue;
        if (++drop.row > m_rows + 1) {
            drop.row = 0;
            renew(drop);
        }
    }
    return cells;
}

} // namespace scrivo
