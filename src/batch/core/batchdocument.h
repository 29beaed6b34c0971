// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/layoutdocument.h"
#include "ocr/core/searchabledocument.h"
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
    // Made only when a PDF the pages come from cannot be kept as it is.
    std::unique_ptr<SearchablePdf> pdf;
    // Set when a page could not go into pdf, with the reason: the stand-in
    // is then incomplete and not offered.
    bool pdfFailed = false;
    QString error;
    LayoutDocuments layouts;
    // By the page's place in the batch's queue.
    std::map<int, std::vector<DoubtfulWordCrop>> doubtfulWords;

    // pages: the queue's pages as the searchable PDF keeps them. The
    // stand-in replaces them when a PDF among their sources cannot be kept;
    // that is known before the first page goes in, so a PDF that can be kept
    // costs no stand-in.
    BatchDocument(const QString& trainedDataFolder, const QString& title,
                  QList<SearchablePdfPage> pages);
    // The engine's last recognised page, read from picture at ppi, at
    // queue place index; placement brings the layouts onto the user's page.
    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int index,
                 const LayoutPlacement& placement = {});
    // The stand-in PDF when every page went in; null otherwise.
    std::unique_ptr<SearchablePdf> takePdf();

private:
    void decideOnStandIn();

    QString m_trainedDataFolder;
    QString m_title;
    QList<SearchablePdfPage> m_pages;
    std::once_flag m_decided;
};

} // namespace scrivo
