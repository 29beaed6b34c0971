// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/engine.h"

#include <QImage>
#include <QString>
#include <optional>

namespace scrivo
{

// What every page's engine is made with: the values a run from the main
// window would use at this moment.
struct PageEngineSettings {
    QString dataPath;                        // the trained-data folder, with a trailing separator
    QString language;                        // entry names joined with "+"
    std::optional<TOcrEngineMode> mode;      // none: no engine can start
    std::optional<TessPageSegMode> pageMode; // none: the engine keeps its own
};

// The memory one engine takes per language of its language string: the
// English model loaded (about 100 MB) plus the working memory of an A4 page.
inline constexpr qint64 kEngineBytesPerLanguage = 150LL * 1024 * 1024;

// How many pages a batch reads at once: one per processor core, never more
// than the pages still queued, and only as many engines as fit into half of
// the available memory (unknown memory, a negative value, sets no cap).
// At least 1 while a page is queued.
int parallelEngineLimit(int cores, int pagesQueued, qint64 availableBytes, int languages);
// The kernel's estimate of memory available for new work (MemAvailable in
// /proc/meminfo), or -1 when it cannot be read.
qint64 availableMemoryBytes();
// The number of languages in an engine language string ("a+b" gives 2).
int languageCount(const QString& language);

// A page as its engine reads it: the picture at its own depth and its
// resolution in pixels per inch (0: unknown).
struct PagePicture {
    QImage picture;
    int ppi = 0;
};

} // namespace scrivo
