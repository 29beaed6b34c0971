// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading one page from an open SANE device. Runs on the SANE thread only.

#include "scan/core/scanresult.h"

#include <functional>
#include <sane/sane.h>

namespace scrivo::sane
{

// Starts the device and reads the frames of its first page; then ends the
// acquisition (sane_cancel), so that a document feeder's further pages are
// never read. cancelled is asked between reads; progress receives the
// percent done, or -1 while the page length is unknown.
ScanResult readFirstPage(SANE_Handle handle, const std::function<bool()>& cancelled,
                         const std::function<void(int)>& progress);

// Takes one scanned page: true when it is kept, else false with the reason.
using PageKeeper = std::function<bool(const QImage& page, QString* reason)>;

// Reads page after page, each handed to keep as soon as it is complete,
// until the device has no more (SANE_STATUS_NO_DOCS after a page: the
// feeder is empty), maxPages are read, the user cancels or a page fails.
// An empty feeder before the first page is a failure with the device's
// reason. The pages kept stay kept whatever ends the scan; the acquisition
// is ended (sane_cancel) in every case.
ScanResult readPages(SANE_Handle handle, int maxPages, const std::function<bool()>& cancelled,
                     const std::function<void(int)>& progress, const PageKeeper& keep);

} // namespace scrivo::sane
