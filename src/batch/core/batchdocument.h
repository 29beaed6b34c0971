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
// doubtful words with their surroundings. Fed on the pipeline's workers, in
// any order and several pages at once, each page at its place in the
// batch's queue; read on the window's thread when the run ends.
struct BatchDocument {
    std::mutex mutex;
    std::unique_ptr<SearchablePdf> pdf;
    // Set when a page could not go into pdf, with the reason: the stand-in
    // is then incomplete and not offered.
    bool pdfFailed = false;
    QString error;
    LayoutDocuments layouts;
    // By the page's place in the batch's queue.
    std::map<int, std::vector<DoubtfulWordCrop>> doubtfulWords;

    // withStandIn: whether the stand-in PDF is made (it only replaces the
    // pages kept from a PDF whose file cannot be kept when saving).
    BatchDocument(const QString& trainedDataFolder, const QString& title, bool withStandIn);
    // The engine's last recognised page, read from picture at ppi, at
    // queue place index.
    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int index);
    // The stand-in PDF when every page went in; null otherwise.
    std::unique_ptr<SearchablePdf> takePdf();
};

} // namespace scrivo
