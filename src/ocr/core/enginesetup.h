// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/catalogue.h"
#include "ocr/core/engine.h"

#include <array>
#include <memory>
#include <optional>

namespace scrivo
{

// The engine mode of the first checked item of the "OCR Engine" menu, given
// the items' states in menu order (Automatic, Tesseract, LSTM, Combined).
std::optional<TOcrEngineMode> FirstCheckedEngineMode(const std::array<bool, 4>& checked);

// The page mode of the first checked item of the "OCR Mode" menu, given the
// items' states in menu order (Read One Text Block, Auto-Detect Layout and
// Orientation, Find Scattered Text). None checked: the engine keeps its own.
std::optional<TessPageSegMode> FirstCheckedPageSegMode(const std::array<bool, 3>& checked);

// What the window's drop-down and Multilingual box hold at the start of a run.
struct LanguageChoice {
    bool multilingual = false;
    int selectedIndex = -1;
};

// The engine-side steps of preparing the engine for one run: releases the
// engine held in `engine` (waiting for a running recognition to end), creates
// a new one, forms the language string, validates the chosen language
// (warnings go to warn before the engine starts, and do not stop the
// preparation) and initialises the engine with the trained-data folder and
// mode. Sets and answers EngineReady; no mode gives false. When the engine
// cannot be created the ScrivoError passes on and `engine` stays empty. The
// caller sets the handlers on the new engine afterwards.
bool prepareEngine(std::unique_ptr<TTesseractOCR4>& engine, const LanguageCatalogue& catalogue,
                   const LanguageChoice& choice, std::optional<TOcrEngineMode> mode,
                   const WarningHandler& warn);

} // namespace scrivo
