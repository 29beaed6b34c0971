// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>

namespace scrivo
{

// How a scan ended: with a picture (opaque RGB32, full size), cancelled by
// the user, or failed with the device's or this program's reason (English).
struct ScanResult {
    enum class Outcome { Picture, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QImage picture;
    QString reason;
};

} // namespace scrivo

Q_DECLARE_METATYPE(scrivo::ScanResult)
