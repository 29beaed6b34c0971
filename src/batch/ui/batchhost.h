#pragma once

#include "batch/core/pdfengine.h"
#include "ocr/core/parallelpages.h"

#include <QIcon>
#include <QString>
#include <functional>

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

    // Reading several pages at once ("Use All Processor Cores"); otherwise
    // one page at a time through startBatchRecognition.
    virtual bool parallelBatch() const = 0;
    // The engine values a run started now would use. The language checks
    // of a run are made here, once for the whole batch (warnings shown).
    virtual PageEngineSettings batchEngineRecipe() = 0;
    // The open picture as a run hands it to its engine; throws when there
    // is nothing to hand over.
    virtual PagePicture batchHandOff() const = 0;
    // A parallel batch begins: the window looks busy and its Start button
    // reads STOP, which calls onStop.
    virtual void beginParallelBatch(std::function<void()> onStop) = 0;
    // A page of a parallel batch, handed over in queue order: its engine
    // holds the recognised page (for the batch's searchable PDF), picture
    // is the one it read.
    virtual void addBatchPage(TTesseractOCR4& engine, const QImage& picture) = 0;
    // It ended (stopped or not): the window is idle again.
    virtual void endParallelBatch(bool stopped) = 0;

    // Where the batch window was closed last (windowGeometryText); empty
    // when nothing is remembered.
    virtual QString batchWindowGeometry() const { return QString(); }
    virtual void rememberBatchWindowGeometry(const QString& geometry) { Q_UNUSED(geometry); }
};

} // namespace scrivo
