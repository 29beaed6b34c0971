// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>

namespace scrivo
{

// How a scan ended: with a picture (opaque RGB32, full size), cancelled by
// the user, or failed with the device's or this program's reason (English).
// A scan of every page ends with Picture when the feeder ran empty (no
// picture: the pages went to files as they came); pages counts the pages
// kept however it ended.
struct ScanResult {
    enum class Outcome { Picture, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QImage picture;
    QString reason;
    int pages = 0;
};

} // namespace scrivo

Q_DECLARE_METATYPE(scrivo::ScanResult)
