// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/core/scanoption.h"

#include <functional>

class QWidget;

namespace scrivo
{

// The widgets that edit scanner options, one fitting widget per option:
// check box (on/off), combo box (a list of values), spin box with a slider
// (a range), spin box or line edit (free numbers and texts), push button.
// The widget that holds the value is named after the option.

using OptionCommit = std::function<void(const ScanOption& option, const QVariant& value)>;

// A new editor for the option, showing its value and state; commit is
// called with each value the user chooses. Null for options that have no
// editor (arrays, read-only values).
QWidget* createOptionEditor(const ScanOption& option, QWidget* parent, const OptionCommit& commit);

// Shows a new value and state in an editor made for an option of the same
// shape, without committing anything.
void showOptionValue(QWidget* editor, const ScanOption& option);

// True when an editor made for a can show b.
bool sameShape(const ScanOption& a, const ScanOption& b);

} // namespace scrivo
