// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

namespace scrivo
{

// The pages of a PDF a batch row reads, as the user writes them: single
// pages and ranges separated by commas ("1-3, 7"). Spaces are free; an
// en dash may stand for the hyphen.
struct PageSelection {
    // 1-based page numbers in document order, each once. Empty on error.
    std::vector<int> pages;
    // Why the text was refused, translated for the user; empty when valid.
    QString error;

    bool valid() const { return error.isEmpty(); }
};

// Blank text selects every page. Refused: page 0, a range whose end comes
// before its start, a page beyond pageCount, anything that is not numbers,
// hyphens and commas, and an empty item ("1,,3").
PageSelection parsePageRange(const QString& text, int pageCount);

} // namespace scrivo
