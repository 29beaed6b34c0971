// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/runclock.h"

namespace scrivo
{

QString formatElapsedSeconds(qint64 milliseconds, const QLocale& locale)
{
    // Grouping is turned off on a copy, so 1234567 ms gives "1234.567" and the caller's locale is
    // left unchanged.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(double(milliseconds) / 1000.0, 'f', 3);
}

} // namespace scrivo
