// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Option descriptors and values of an open SANE device. Called on the SANE
// thread only (see SaneLibrary).

#include "scan/core/scanoption.h"

#include <sane/sane.h>

namespace scrivo::sane
{

// Every option of the device except the option count and the group markers,
// each with its group's title, in the device's order.
ScanOptions readOptions(SANE_Handle handle);

// Sets one option (a Button option is pressed; value is ignored). The
// descriptor is fetched anew, so a stale option (other kind or name by now)
// is refused with SANE_STATUS_INVAL instead of being written with the wrong
// size.
SANE_Status setOption(SANE_Handle handle, const ScanOption& option, const QVariant& value);

// Applies remembered values by option name in the given order, skipping
// what the device no longer has or refuses.
void applyRemembered(SANE_Handle handle, const RememberedValues& values);

// SANE's own text for a status.
QString statusText(SANE_Status status);

} // namespace scrivo::sane
