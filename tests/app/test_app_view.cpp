// SPDX-License-Identifier: GPL-3.0-or-later
// The picture looked at closely, the editor's wrap and the small findings of
// the main and batch windows.
#include "windowfixture.h"

using namespace scrivo;
using namespace scrivo::test;
