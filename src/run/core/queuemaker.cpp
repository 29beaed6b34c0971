// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/core/queuemaker.h"

#include "common/core/translation.h"
#include "ocr/core/searchablepdf.h"

namespace scrivo
{

RunQueue onePageQueue(const QImage& picture, int ppi, const QString& openedFile,
                      const QString& name)
{
    RunQueue queue;
    queue.sources.push_back(PageSource::inMemory(picture, ppi));
    queue.labels << name;
    if (!openedFile.isEmpty()) {
        queue.shownPages.push_back(PageSource::file(openedFile));
        return queue;
    }
    // Changed (filtered, turned, cut): without loss, as large as it is at
    // its own resolution, never the copy the engine read.
    PageSource changed = PageSource::inMemory(picture, searchablePageDpi(picture));
    changed.path = name;
    queue.shownPages.push_back(std::move(changed));
    return queue;
}

QString skippedNote(const QString& label, const QString& reason)
{
    return FormatText(TranslateText(QStringLiteral("Skipped %s: %s")), {label, reason});
}

} // namespace scrivo
