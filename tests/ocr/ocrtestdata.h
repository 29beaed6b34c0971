// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/catalogue.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace scrivo::test
{

// The settings file as the catalogue sees it, with every write recorded.
class MemorySettings : public SettingsAccess
{
public:
    QString read(const QString& key) const override { return values.value(key); }
    void write(const QString& key, const QString& value) override
    {
        values[key] = value;
        writes += key + u'=' + value;
    }
    QMap<QString, QString> values;
    QStringList writes;
};

// Two pages of pangrams the engine reads without a mistake.
inline const QStringList kPage1 = {QStringLiteral("The quick brown fox jumps"),
                                   QStringLiteral("over the lazy dog")};
inline const QStringList kPage2 = {QStringLiteral("Pack my box with five"),
                                   QStringLiteral("dozen liquor jugs")};

// Writes a white picture with lines of black text in a large clear font, one
// line under the other, at 300 dpi. The format follows the file suffix.
void renderTextImage(const QStringList& lines, const QString& path);

// The shipped trained-data folder of the built application.
QString shippedTessdata();

// Debian's trained-data folder (deu, fra, eng, osd).
QString systemTessdata();

} // namespace scrivo::test
