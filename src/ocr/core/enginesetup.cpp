// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/enginesetup.h"

namespace scrivo
{
namespace
{

// Answers the mode paired with the first true entry, scanning in menu order; an all-false array
// gives none. For example, checked {false, true, true, false} with the engine modes yields
// oemTesseractOnly, because index 1 is reached before index 2.
template <typename Mode, std::size_t N>
std::optional<Mode> firstChecked(const std::array<bool, N>& checked,
                                 const std::array<Mode, N>& modes)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (checked[i])
            return modes[i];
    }
    return std::nullopt;
}

} // namespace

std::optional<TOcrEngineMode> FirstCheckedEngineMode(const std::array<bool, 4>& checked)
{
    return firstChecked<TOcrEngineMode, 4>(
        checked, {TOcrEngineMode::oemDefault, TOcrEngineMode::oemTesseractOnly,
                  TOcrEngineMode::oemLSTMOnly, TOcrEngineMode::oemTesseractLSTMCombined});
}

std::optional<TessPageSegMode> FirstCheckedPageSegMode(const std::array<bool, 3>& checked)
{
    return firstChecked<TessPageSegMode, 3>(checked, {TessPageSegMode::PSM_SINGLE_BLOCK,
                                                      TessPageSegMode::PSM_AUTO_OSD,
                                                      TessPageSegMode::PSM_SPARSE_TEXT_OSD});
}

bool prepareEngine(std::unique_ptr<TTesseractOCR4>& engine, const LanguageCatalogue& catalogue,
                   const LanguageChoice& choice, std::optional<TOcrEngineMode> mode,
                   const WarningHandler& warn)
{
    // Cleared first, so a throw while creating the engine, or a missing mode, leaves it false.
    EngineReady = false;
    engine.reset();
    engine = std::make_unique<TTesseractOCR4>();
    const QString dataPath = catalogue.tessdataDir() + u'/';
    const QString language =
        catalogue.BuildLanguageString(choice.multilingual, choice.selectedIndex);
    // Runs before Initialize so its warnings reach warn ahead of the engine start.
    catalogue.checkSelectedLanguage(choice.selectedIndex, warn);
    // Without a mode the new engine stays uninitialised and the answer is false.
    if (mode)
        EngineReady = engine->Initialize(dataPath, language, *mode);
    return EngineReady;
}

} // namespace scrivo
