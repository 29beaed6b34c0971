// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/layoutdocument.h"
#include "ocr/core/searchablepdf.h"
#include "text/core/doubtfulwords.h"

#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace scrivo
{

class TTesseractOCR4;

// What a batch makes of its recognised pages besides their texts: the
// stand-in searchable PDF, the hOCR and ALTO documents, and each page's
// doubtful words with their surroundings. Fed on the pipeline's workers, one
// page at a time in queue order; read on the window's thread when the run
// ends.
struct BatchDocument {
    std::mutex mutex;
    std::unique_ptr<SearchablePdf> pdf;
    QString error;
    LayoutDocuments layouts;
    // By the page's place in the batch's queue.
    std::map<int, std::vector<DoubtfulWordCrop>> doubtfulWords;
    // A page went in after a later one (a batch that went on after STOP
    // read a page that an earlier part had passed over).
    bool outOfOrder = false;

    BatchDocument(const QString& trainedDataFolder, const QString& title);
    // The engine's last recognised page, read from picture at ppi, at
    // queue place index.
    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int index);

private:
    int m_lastIndex = -1;
};

} // namespace scrivo
