// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo::test
{

// SANE's "test" backend as the machine's scanners. The configuration folder
// is made once per process and named in SANE_CONFIG_DIR before libsane
// first starts (libsane reads the variable once); each test then rewrites
// the files in it and restarts SANE to see them.
//
// devices: the number of test devices; 0 leaves the backend out of dll.conf.
// lines: further test.conf lines, e.g. "mode Color". Every page is 10 x 20 mm
// at 254 dpi (100 x 200 pixels) unless lines say otherwise.
void configureSaneTestDevices(int devices, const QStringList& lines = {});

} // namespace scrivo::test
