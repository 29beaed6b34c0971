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

} // namespace scrivo::sane
