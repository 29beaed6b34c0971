// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/pdfengine.h"
#include "run/core/queuemaker.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <memory>

namespace scrivo
{

// A batch window's list as a run reads it.
struct BatchList {
    QStringList files;
    QStringList ranges; // each file's page range ("1-3, 7"; empty: all)
    // The password of each protected PDF, by path (never logged).
    QHash<QString, QByteArray> passwords;
    bool readPagesWithText = false;
    PdfEngineSettings pdf;
    // Where the page tools draw a PDF's pages (the run's batch folder).
    QString folder;
};

// The list as a queue of pages: with Poppler, pictures as they are and
// every page of each PDF it opens, drawn just in time later (pages that
// carry text keep it unless they are to be read); with the page tools, every
// PDF page drawn into the folder first. Files without pages, and rows whose
// range no longer fits their PDF, are noted with the reason.
std::unique_ptr<QueueMaker> batchQueueMaker(BatchList list);

} // namespace scrivo
