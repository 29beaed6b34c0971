// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/core/backgroundjob.h"
#include "ocr/core/parallelpages.h"
#include "ocr/core/recognisedpage.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace scrivo
{

class TTesseractOCR4;

// Where one page comes from.
struct PageSource {
    enum class Kind { PictureFile, PdfPage, Picture };
    Kind kind = Kind::PictureFile;
    QString path;        // the picture file or the PDF
    int page = 0;        // PDF pages: 1-based
    QByteArray password; // PDF pages: for a protected file; never logged
    QImage picture;      // a picture in memory
    int ppi = 0;         // its resolution (0: unknown)

    static PageSource file(const QString& path);
    static PageSource pdfPage(const QString& path, int page, const QByteArray& password = {});
    static PageSource inMemory(const QImage& picture, int ppi);
};

// A PDF page as a picture at its own resolution (dots per metre set); a null
// picture with the reason when it cannot be drawn. Called on a worker.
struct DrawnPage {
    QImage picture;
    QString problem;
};
using PdfPageDrawer = std::function<DrawnPage(const PageSource& source)>;

// The picture an engine reads, after the page preparation step, with the
// way back from its boxes to the loaded picture's pixels.
struct PreparedPage {
    QImage picture;
    int ppi = 0;
    // Maps a box in `picture` to the loaded picture; empty: the same pixels.
    std::function<QRect(const QRect&)> toOriginal;
};

// Runs on the worker before the engine reads the page: the loaded picture
// (already brought to the engine's depth and, with downscaling, shrunk) and
// its resolution in, the picture for the engine out. index is the page's
// place in the queue. An exception skips the page with its message.
using PagePreparation = std::function<PreparedPage(const QImage& picture, int ppi, int index)>;

// Runs on the worker right after a completed recognition, while the engine
// still holds the page: renderers are fed here (a searchable PDF page, a text
// layer, hOCR). picture and ppi are what the engine read. With
// PipelineSettings::afterRecognitionInQueueOrder the calls come one at a
// time in queue order (a worker whose page finished early waits its turn).
using AfterRecognition =
    std::function<void(TTesseractOCR4& engine, const QImage& picture, int ppi, int index)>;

struct PipelineSettings {
    PageEngineSettings engine;
    int engines = 1;           // engines reading at once (1: one page at a time)
    bool downscale = false;    // "Automatically Downscale Large Images"
    PdfPageDrawer drawPdfPage; // needed for PDF page sources
    PagePreparation prepare;   // empty: the loaded picture as it is
    AfterRecognition afterRecognition;
    bool afterRecognitionInQueueOrder = true;
};

// One page's end, as handed over.
struct PageResult {
    enum class Outcome { Read, Failed, Stopped };
    int index = 0;
    Outcome outcome = Outcome::Stopped;
    QString text;            // the engine's text (LF line ends); empty unless Read
    RecognisedLayout layout; // words in the loaded picture's pixels
    QString reason;          // Failed: why, for the user
};

// Reads an ordered list of pages on up to N engines. Pages are loaded or
// drawn on workers just before an engine needs them (a few wait at most, so
// memory stays flat however long the queue); every engine is created,
// initialised, cleared between pages and freed on its own worker, and makes
// every engine call there. Reports come on the thread that owns the
// pipeline; results are handed over in queue order. Destroying the pipeline
// cancels and waits for its workers.
class PagePipeline : public QObject
{
    Q_OBJECT
public:
    PagePipeline(std::vector<PageSource> pages, PipelineSettings settings,
                 QObject* parent = nullptr);
    ~PagePipeline() override;

    // Hands a ready, initialised engine for the recipe of settings.engine
    // (the preparer's spare) to the first worker, which reads with it instead
    // of making one; call before start. The engine is then used and freed on
    // workers only. A null engine changes nothing.
    void giveEngine(std::unique_ptr<TTesseractOCR4> engine);

    void start();
    // STOP: no further page starts and every engine stops; pages that
    // finished are still handed over, then finished() comes.
    void cancel();

    int pageCount() const { return int(m_pageCount); }
    int started() const { return m_started; }
    int ended() const { return m_handedOver; }
    bool cancelled() const { return m_cancelled; }

    // Loads a page as an engine reads it (picture at the engine's depth and
    // its resolution); throws ScrivoError with a reason for the user.
    static PagePicture loadPage(const PageSource& source, bool downscale,
                                const PdfPageDrawer& drawPdfPage);

signals:
    // An engine begins reading the page; picture is what it reads.
    void pageStarted(int index, const QImage& picture);
    // The recognition progress of a page, 0-100.
    void pageProgress(int index, int percent);
    // Every page ends here once, in queue order.
    void pageDone(const scrivo::PageResult& result);
    void finished(bool stopped);

private:
    struct Shared;

    bool readPages(const std::shared_ptr<Shared>& shared, const JobContext& context);
    PageResult readPage(Shared& shared, TTesseractOCR4& engine, int index, const PagePicture& page,
                        const JobContext& context);
    void pageBegun(int index, const QImage& picture);
    void workerEnded();
    void pageEnded(PageResult result);
    void handOver();
    void finish();

    int m_pageCount = 0;
    PipelineSettings m_settings;
    std::shared_ptr<Shared> m_shared;
    QThreadPool m_pool;
    BackgroundJob m_jobs;
    std::map<int, PageResult> m_waiting;
    int m_workers = 0;
    int m_started = 0;
    int m_handedOver = 0;
    bool m_cancelled = false;
    bool m_finished = false;
};

} // namespace scrivo
