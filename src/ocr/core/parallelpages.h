#pragma once

#include "ocr/core/engine.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// Reads a queue of pages with up to `limit` engines at once, each page on an
// engine of its own (single-threaded). An engine that read a page is kept for
// a later page, its memory of earlier pages cleared, so that a model is
// loaded once per engine rather than once per page. Every engine is created,
// driven and released on the thread that owns the reader (the user-interface
// thread); each recognises on its own thread, and every signal comes on the
// owning thread.
//
// Pages that finished are handed over in queue order whatever order they
// finish in: a page's result is held (with its engine) until every earlier
// page was handed over, skipped or stopped. Held and idle engines count
// towards the limit, so never more than `limit` engines exist.
class ParallelPageReader : public QObject
{
    Q_OBJECT
public:
    // Called on the owning thread when a page starts: readies the page
    // (index in the queue) and answers the picture its engine reads. An
    // exception skips the page with its message.
    using PagePreparer = std::function<PagePicture(int index)>;

    ParallelPageReader(int pageCount, PageEngineSettings recipe, int limit, PagePreparer prepare,
                       QObject* parent = nullptr);
    // Cancels every running engine and waits for each to end; no signal
    // comes from then on.
    ~ParallelPageReader() override;

    // Starts the first pages; the rest follow as engines end.
    void start();
    // STOP: no further page starts, every running engine is cancelled; the
    // pages that finished are still handed over, then finished() comes.
    void cancel();

    int pageCount() const { return int(m_pages.size()); }
    int limit() const { return m_limit; }
    // Pages started so far (skipped ones included).
    int started() const { return m_next; }
    // Pages that ended so far (read, failed, skipped or stopped).
    int ended() const { return m_ended; }
    bool cancelled() const { return m_cancelled; }

signals:
    // A page is about to be readied; started() already counts it.
    void pageStarted(int index);
    // A page ended; ended() already counts it.
    void pageEnded(int index);
    // A page gives no text: why, for the user.
    void pageSkipped(int index, const QString& reason);
    // A page's finished recognition, in queue order. The engine is valid
    // during the call only (its text, its recognised page); picture is the
    // one it read.
    void pageRead(int index, TTesseractOCR4& engine, const PagePicture& picture);
    // Every page was handed over, skipped or stopped; no engine is left.
    void finished();

private:
    enum class State { Queued, Running, Read, Dropped };
    struct Page {
        State state = State::Queued;
        std::unique_ptr<TTesseractOCR4> engine;
        PagePicture picture;
    };

    void step();
    void startPage(int index);
    QString launch(int index, PagePicture picture);
    std::unique_ptr<TTesseractOCR4> takeEngine(QString& failure);
    void release(Page& page);
    void engineEnded(int index, const TTesseractOCR4& engine, bool cancelled);
    void drop(int index, const QString& reason);
    void handOver();
    int liveEngines() const;
    bool engineAvailable() const;
    void scheduleStep();

    std::vector<Page> m_pages;
    // Engines that read a page and wait for the next one.
    std::vector<std::unique_ptr<TTesseractOCR4>> m_idle;
    PageEngineSettings m_recipe;
    int m_limit;
    PagePreparer m_prepare;
    int m_next = 0;
    int m_ended = 0;
    int m_handedOver = 0;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_stepScheduled = false;
};

} // namespace scrivo
