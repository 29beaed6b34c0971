// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

namespace scrivo
{

// Elapsed milliseconds as seconds with exactly three decimals, written with
// the locale's decimal separator and no digit grouping ("2.345", "2,345").
QString formatElapsedSeconds(qint64 milliseconds, const QLocale& locale);

} // namespace scrivo
