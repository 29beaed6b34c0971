#pragma once

#include "batch/core/pdfengine.h"

#include <QIcon>
#include <QString>

namespace scrivo
{

// What the batch window needs from the main window: it drives recognition
// runs there as a user would, and reads the run flags the main window owns.
class BatchHost
{
public:
    virtual ~BatchHost() = default;

    // The PDF engine the main window's menus select, at this moment.
    virtual PdfEngineSettings pdfEngineSettings() const = 0;
    // The data folder (ends with a path separator).
    virtual QString batchDataFolder() const = 0;
    virtual QIcon batchIcon(const QString& imageName) const = 0;

    // The Clear command, with all its effects.
    virtual void clearForBatch() = 0;
    // Before the first page: the editor empty, no selection frame.
    virtual void beginBatchRecognition() = 0;
    // Opens a page picture; throws when it cannot be loaded.
    virtual void openBatchPage(const QString& path) = 0;
    // Starts one recognition of the whole picture, as the Start button does.
    virtual void startBatchRecognition() = 0;
    // The text the most recent run itself delivered: empty when that run
    // was interrupted or failed, or read nothing.
    virtual QString lastRunText() const = 0;
    // The run's result: editor text, TEXT tab shown and active.
    virtual void deliverBatchText(const QString& text) = 0;

    virtual bool ocrRunning() const = 0;
    virtual bool batchCancelRequested() const = 0;
    virtual void setBatchCancelRequested(bool requested) = 0;
    virtual bool batchRunning() const = 0;
    virtual void setBatchRunning(bool running) = 0;
};

} // namespace scrivo
