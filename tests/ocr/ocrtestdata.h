#pragma once

#include <QString>
#include <QStringList>

namespace scrivo::test
{

// Writes a white picture with lines of black text in a large clear font, one
// line under the other, at 300 dpi. The format follows the file suffix.
void renderTextImage(const QStringList& lines, const QString& path);

// The shipped trained-data folder of the built application.
QString shippedTessdata();

// Debian's trained-data folder (deu, fra, eng, osd).
QString systemTessdata();

} // namespace scrivo::test
