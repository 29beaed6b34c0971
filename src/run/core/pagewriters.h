// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/core/batchpages.h"
#include "batch/core/batchrun.h"
#include "run/core/runoutcome.h"

#include <QImage>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace scrivo
{

class TTesseractOCR4;

// A page the engine has just recognised, as the documents are fed it.
struct RecognisedPicture {
    const QImage& picture; // what the engine read
    int ppi = 0;
    int place = 0; // in the run's queue
};

// Where the run stands when a writer hands its document over.
struct RunEnd {
    const BatchRun& texts;
    int from = 0;      // the first queued page whose text goes out now
    int to = 0;        // one past the last
    bool last = false; // no page will be read after these
};

// One document of a run, fed page by page on the pipeline's workers while
// the engine still holds the page. Pages come in any order, several at once,
// each with its place in the queue, so the document is in queue order
// without an engine ever waiting for another's page.
class PageWriter
{
public:
    virtual ~PageWriter() = default;
    virtual void addPage(TTesseractOCR4& engine, const RecognisedPicture& page) = 0;
    // On the run's thread, once the pipeline has finished.
    virtual void handOver(const RunEnd& end, RunOutcome& outcome) = 0;
};

// The engine's doubtful words with their surroundings, each page's by its
// place, handed over placed in the joined text.
class DoubtfulWordsWriter : public PageWriter
{
public:
    void addPage(TTesseractOCR4& engine, const RecognisedPicture& page) override;
    void handOver(const RunEnd& end, RunOutcome& outcome) override;

private:
    std::mutex m_mutex;
    std::map<int, std::vector<DoubtfulWordCrop>> m_pages;
};

// hOCR and ALTO in the pixels of the pages as the user has them.
class LayoutWriter : public PageWriter
{
public:
    LayoutWriter(const QString& title, std::shared_ptr<const BatchPages> pages);
    void addPage(TTesseractOCR4& engine, const RecognisedPicture& page) override;
    void handOver(const RunEnd& end, RunOutcome& outcome) override;

private:
    LayoutDocuments m_layouts;
    std::shared_ptr<const BatchPages> m_pages;
};

// The searchable PDF of the pictures the engines read: made only when a PDF
// among the pages cannot be kept as it is, which is known before the first
// page goes in.
class StandInPdfWriter : public PageWriter
{
public:
    StandInPdfWriter(const QString& trainedDataFolder, const QString& title,
                     QList<SearchablePdfPage> pages);
    void addPage(TTesseractOCR4& engine, const RecognisedPicture& page) override;
    void handOver(const RunEnd& end, RunOutcome& outcome) override;

private:
    void decide();

    std::mutex m_mutex;
    QString m_trainedDataFolder;
    QString m_title;
    QList<SearchablePdfPage> m_pages;
    std::once_flag m_decided;
    std::unique_ptr<SearchablePdf> m_pdf;
    // Set when a page could not go in: the stand-in is then incomplete and
    // not offered.
    bool m_failed = false;
    QString m_error;
};

// Each page's text layer over the page as the user has it. Last in the
// chain: laying the text leaves the engine a blank picture.
class TextLayerWriter : public PageWriter
{
public:
    // withoutLayers: the pages go out once a page was recognised, even when
    // its layer could not be made (the save then says so); otherwise only
    // when a page has text.
    TextLayerWriter(std::shared_ptr<BatchPages> pages, bool withoutLayers)
        : m_pages(std::move(pages)), m_withoutLayers(withoutLayers)
    {
    }
    void addPage(TTesseractOCR4& engine, const RecognisedPicture& page) override;
    void handOver(const RunEnd& end, RunOutcome& outcome) override;

private:
    std::shared_ptr<BatchPages> m_pages;
    bool m_withoutLayers = false;
    std::atomic<bool> m_recognised = false;
};

} // namespace scrivo
