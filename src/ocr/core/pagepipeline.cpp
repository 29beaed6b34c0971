// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/pagepipeline.h"

#include "common/core/error.h"
#include "common/core/translation.h"
#include "image/core/areascale.h"
#include "image/core/handoffpicture.h"
#include "image/core/imageloading.h"
#include "image/core/resolution.h"
#include "ocr/core/engine.h"
#include "ocr/core/enginepreparer.h"

#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace scrivo
{
namespace
{

// Pages drawn ahead of the engines: enough that an engine never waits for
// drawing, few enough that memory does not grow with the queue.
int loaderCount(int engines)
{
    // Integer division gives one loader per three engines, rounded up: 1 to 3 engines get 1
    // loader, 4 to 6 get 2, and 7 get 3.
    return std::max(1, (engines + 2) / 3);
}

QString failedText()
{
    return TranslateText(QStringLiteral("Failed!"));
}

QString errorText(const std::exception& error)
{
    // A ScrivoError already carries text meant for the user; any other exception's what() is read
    // as local 8-bit text.
    const auto* own = dynamic_cast<const ScrivoError*>(&error);
    return own ? own->message() : QString::fromLocal8Bit(error.what());
}

// As a picture file shrunk while it is loaded (see loadImageDownscaledFile).
QImage shrunkForEngine(const QImage& decoded)
{
    const QSize target = downscaledSize(decoded.size());
    // When no shrink is needed, only the conversion to an RGB bitmap happens.
    QImage bitmap =
        target == decoded.size() ? toRgbBitmap(decoded) : shrinkOntoWhite(decoded, target);
    // The width ratio is passed along with the resolution: a page 4000 pixels wide shrunk to 2000
    // passes 0.5.
    copyResolution(decoded, bitmap, double(target.width()) / decoded.width());
    return bitmap;
}

// As the main window opens a picture file: shrunk when the option is on (a
// file the shrinking decoder refuses gets the full-size decoder's chance,
// whose error is the one told).
QImage loadPictureFile(const QString& path, bool downscale)
{
    if (downscale) {
        try {
            // Only ScrivoError is caught, so the full-size decoder retries just the refusals;
            // other exceptions propagate to the caller.
            return loadImageDownscaledFile(path);
        } catch (const ScrivoError&) {
        }
    }
    return loadImageFullSize(path);
}

} // namespace

PageSource PageSource::file(const QString& path)
{
    PageSource source;
    source.kind = Kind::PictureFile;
    source.path = path;
    return source;
}

PageSource PageSource::pdfPage(const QString& path, int page, const QByteArray& password)
{
    PageSource source;
    source.kind = Kind::PdfPage;
    source.path = path;
    source.page = page;
    source.password = password;
    return source;
}

PageSource PageSource::inMemory(const QImage& picture, int ppi)
{
    PageSource source;
    source.kind = Kind::Picture;
    source.picture = picture;
    source.ppi = ppi;
    return source;
}

PagePicture PagePipeline::loadPage(const PageSource& source, bool downscale,
                                   const PdfPageDrawer& drawPdfPage)
{
    QImage picture;
    switch (source.kind) {
    case PageSource::Kind::PictureFile:
        picture = loadPictureFile(source.path, downscale);
        break;
    case PageSource::Kind::PdfPage: {
        // Without a drawer, the empty DrawnPage has a null picture, so the page fails with the
        // generic text.
        DrawnPage drawn = drawPdfPage ? drawPdfPage(source) : DrawnPage{};
        if (drawn.picture.isNull())
            throw ScrivoError(drawn.problem.isEmpty() ? failedText() : drawn.problem);
        picture = downscale ? shrunkForEngine(drawn.picture) : std::move(drawn.picture);
        break;
    }
    case PageSource::Kind::Picture:
        if (source.picture.isNull())
            throw ScrivoError(failedText());
        picture = downscale ? shrunkForEngine(source.picture) : source.picture;
        break;
    }
    // The local picture is cleared right after the hand-off, so this frame keeps no reference to
    // the image from before it.
    QImage handed = handOffPicture(picture);
    picture = QImage();
    // A positive ppi given with an in-memory picture wins; file and PDF pages take the resolution
    // read from the handed-off picture.
    const int ppi = source.kind == PageSource::Kind::Picture && source.ppi > 0
                        ? source.ppi
                        : handOffPixelsPerInch(handed);
    return {std::move(handed), ppi};
}

// What the workers share. Pages start strictly in queue order, so a worker
// waiting for its turn to feed the renderers only ever waits for pages that
// other engines are reading.
struct PagePipeline::Shared {
    std::vector<PageSource> sources;
    PipelineSettings settings;
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> cancel{false};
    // The most pages ready or being loaded at once; the constructor sets it to the loader count
    // plus one.
    int capacity = 2;
    // nextToLoad is the next queue index a loader claims, and nextToStart the next one an engine
    // may take. loading counts loads in flight, which count against capacity.
    int nextToLoad = 0;
    int nextToStart = 0;
    int loading = 0;
    // loadersLeft counts running loaders; when it reaches zero with nothing ready, engines waiting
    // in takePage stop.
    int loadersLeft = 0;
    std::map<int, PagePicture> ready;
    // Engines currently inside Recognize, so that cancel() can interrupt each one.
    std::vector<TTesseractOCR4*> reading;
    // Pages whose after-recognition turn has passed.
    std::vector<bool> settled;
    // nextTurn is the first unsettled index: every page before it is settled.
    int nextTurn = 0;
    // An engine handed in ready, for the first worker.
    std::unique_ptr<TTesseractOCR4> readyEngine;

    int count() const { return int(sources.size()); }

    // Settling can complete a run: with 0 and 2 settled, settling 1 moves nextTurn from 1 to 3.
    // The notify wakes workers in waitTurn.
    void settleLocked(int index)
    {
        settled[std::size_t(index)] = true;
        while (nextTurn < count() && settled[std::size_t(nextTurn)])
            ++nextTurn;
        changed.notify_all();
    }
    void settle(int index)
    {
        std::lock_guard lock(mutex);
        settleLocked(index);
    }
    // Pages no engine will start any more.
    void dropUnstartedLocked()
    {
        // Unclaimed pages and loaded but untaken pages are both settled, so nextTurn can move past
        // them. Pages still loading are settled by their loader once it sees cancel.
        for (int index = nextToLoad; index < count(); ++index)
            settleLocked(index);
        nextToLoad = count();
        for (const auto& [index, page] : ready)
            settleLocked(index);
        ready.clear();
    }

    // A loader: draws the next pages while fewer than `capacity` wait.
    void loadPages(const std::function<void(PageResult)>& failed)
    {
        std::unique_lock lock(mutex);
        for (;;) {
            // ready plus loading stays under capacity, which bounds memory; cancel or an exhausted
            // queue also wakes the loader.
            changed.wait(lock, [this] {
                return cancel || nextToLoad >= count() || int(ready.size()) + loading < capacity;
            });
            if (cancel || nextToLoad >= count())
                break;
            const int index = nextToLoad++;
            ++loading;
            // The lock is released while drawing so engines and other loaders go on. Loads can
            // then finish out of order, which the ready map absorbs by index.
            lock.unlock();
            PagePicture page;
            QString problem;
            try {
                page =
                    loadPage(sources[std::size_t(index)], settings.downscale, settings.drawPdfPage);
            } catch (const std::exception& error) {
                problem = errorText(error);
            }
            lock.lock();
            --loading;
            // A page loaded after cancel is dropped rather than queued, and it is settled like a
            // failure so nextTurn is not held up.
            if (problem.isEmpty() && !cancel) {
                ready.emplace(index, std::move(page));
            } else {
                settleLocked(index);
                if (!problem.isEmpty()) {
                    // The page's turn to start passes too.
                    lock.unlock();
                    // failed is called without the lock held; it only posts the result to the
                    // owning thread.
                    failed(PageResult{index, PageResult::Outcome::Failed, {}, {}, problem});
                    lock.lock();
                }
            }
            // Run after either outcome, since a failed index may be the very one engines are
            // waiting on.
            advanceStartLocked();
            changed.notify_all();
        }
        // Decremented under the lock and notified, so takePage checks again whether any page can
        // still come.
        --loadersLeft;
        changed.notify_all();
    }

    // Pages that failed to load are passed over by the start order.
    void advanceStartLocked()
    {
        // An index is skipped only when it is settled without a ready picture, meaning its load
        // failed or was dropped. An index still being loaded is unsettled and stops the scan.
        while (nextToStart < nextToLoad && !ready.contains(nextToStart) &&
               settled[std::size_t(nextToStart)])
            ++nextToStart;
    }

    // The next page in queue order once it is loaded; none when the run is
    // over for this engine.
    // `taken` runs under the lock, so what it posts arrives in queue order
    // whichever worker took the page.
    template <typename Taken>
    std::optional<std::pair<int, PagePicture>> takePage(const Taken& taken)
    {
        std::unique_lock lock(mutex);
        // advanceStartLocked runs inside the predicate, so each wake-up first passes over failed
        // pages.
        changed.wait(lock, [this] {
            advanceStartLocked();
            return cancel || ready.contains(nextToStart) || (loadersLeft == 0 && ready.empty()) ||
                   nextToStart >= count();
        });
        // Getting here without the next page ready means the run is over for this engine:
        // cancelled, loaders done with nothing ready, or the queue exhausted.
        if (cancel || !ready.contains(nextToStart))
            return std::nullopt;
        const int index = nextToStart++;
        auto node = ready.extract(index);
        // taken sees the picture before it is moved out of the node.
        taken(index, node.mapped());
        // Taking a page frees a place under capacity, so a loader may wake.
        changed.notify_all();
        return std::pair(index, std::move(node.mapped()));
    }

    std::unique_ptr<TTesseractOCR4> takeReadyEngine()
    {
        std::lock_guard lock(mutex);
        // Only the first caller gets the engine; later callers get null and make their own.
        return std::move(readyEngine);
    }

    void waitTurn(int index)
    {
        std::unique_lock lock(mutex);
        // nextTurn >= index means every earlier page is settled. This page is settled only after
        // readPage returns, so nextTurn cannot pass it while it waits.
        changed.wait(lock, [&] { return nextTurn >= index; });
    }

    void setReading(TTesseractOCR4* engine, bool reading)
    {
        std::lock_guard lock(mutex);
        if (reading)
            this->reading.push_back(engine);
        else
            std::erase(this->reading, engine);
    }
};

namespace
{

// The engine of one worker, made and initialised there; none with the
// reason every page of this worker then fails with.
std::unique_ptr<TTesseractOCR4> createEngine(const PageEngineSettings& settings, QString& failure)
{
    // Without a mode no engine is made, and the failure is the generic text.
    if (!settings.mode) {
        failure = failedText();
        return nullptr;
    }
    try {
        auto engine = std::make_unique<TTesseractOCR4>();
        if (engine->Initialize(settings.dataPath, settings.language, *settings.mode))
            return engine;
        failure =
            engine->InitFailureReason().isEmpty() ? failedText() : engine->InitFailureReason();
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    return nullptr;
}

RecognisedLayout layoutOf(const TTesseractOCR4& engine, const PagePicture& loaded,
                          const PreparedPage& prepared)
{
    RecognisedLayout layout;
    layout.words = engine.RecognisedWords();
    // Boxes are mapped back into the loaded picture's pixels. Size and ppi are also the loaded
    // picture's, not the prepared one's.
    if (prepared.toOriginal) {
        for (RecognisedWord& word : layout.words)
            word.box = prepared.toOriginal(word.box);
    }
    layout.pictureSize = loaded.picture.size();
    layout.ppi = loaded.ppi;
    return layout;
}

} // namespace

// One page on this worker's engine, from the preparation step to the
// renderers' step.
PageResult PagePipeline::readPage(Shared& shared, TTesseractOCR4& engine, int index,
                                  const PagePicture& page, const JobContext& context)
{
    // Starts as Failed with the generic reason, so every early return reports a failure.
    PageResult result{index, PageResult::Outcome::Failed, {}, {}, failedText()};
    const PipelineSettings& settings = shared.settings;
    PreparedPage prepared{page.picture, page.ppi, {}};
    try {
        if (settings.prepare)
            prepared = settings.prepare(page.picture, page.ppi, index);
    } catch (const std::exception& error) {
        result.reason = errorText(error);
        return result;
    }
    if (!engine.SetImage(prepared.picture, prepared.ppi))
        return result;
    engine.SetRectangle(0, 0, prepared.picture.width(), prepared.picture.height());
    if (settings.engine.pageMode)
        engine.SetPageSegMode(*settings.engine.pageMode);
    // Runs on this worker during Recognize: it turns the shared cancel flag into the engine's
    // cancel and posts progress to the owner thread.
    engine.OnRecognizeProgress = [&shared, &context, this, index](TTesseractOCR4&, int percent,
                                                                  bool& cancel) {
        if (shared.cancel)
            cancel = true;
        context.post([this, index, percent] { emit pageProgress(index, percent); });
    };
    // The engine is registered only around Recognize, so cancel() interrupts it only while it
    // reads.
    shared.setReading(&engine, true);
    // A cancel already flagged skips Recognize altogether.
    if (!shared.cancel)
        engine.Recognize();
    shared.setReading(&engine, false);
    // The callback captures locals by reference, so it is cleared before they go out of scope.
    engine.OnRecognizeProgress = nullptr;
    if (engine.Failed())
        return result;
    if (!engine.HasRecognisedPage()) {
        result.outcome = PageResult::Outcome::Stopped;
        result.reason.clear();
        return result;
    }
    result.outcome = PageResult::Outcome::Read;
    result.reason.clear();
    result.text = engine.UTF8Text();
    result.layout = layoutOf(engine, page, prepared);
    if (settings.afterRecognition) {
        // When ordered, this waits first until every earlier page is settled, so renderers get
        // pages in queue order.
        if (settings.afterRecognitionInQueueOrder)
            shared.waitTurn(index);
        try {
            settings.afterRecognition(engine, prepared.picture, prepared.ppi, index);
        } catch (...) {
            // The text is the page's result; a renderer tells its own trouble.
        }
    }
    return result;
}

void PagePipeline::start()
{
    // With no pages no worker would ever end, so finished comes from a queued call, after start
    // returns, as in a normal run.
    if (m_pageCount == 0) {
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
        return;
    }
    const int loaders = loaderCount(m_settings.engines);
    // Set before any loader starts, so no engine sees zero loaders too early and stops.
    m_shared->loadersLeft = loaders;
    // Builds a poster per job; it keeps the job's context by reference and is only used while that
    // job runs.
    const auto failed = [this](const JobContext& context) {
        return [this, &context](PageResult result) {
            context.post(
                [this, result = std::move(result)]() mutable { pageEnded(std::move(result)); });
        };
    };
    // Each loader and engine worker counts in m_workers; workerEnded finishes the run when the
    // last of them ends.
    for (int i = 0; i < loaders; ++i) {
        ++m_workers;
        m_jobs.start<bool>(
            [shared = m_shared, failed](const JobContext& context) {
                shared->loadPages(failed(context));
                return true;
            },
            [this](bool) { workerEnded(); });
    }
    for (int i = 0; i < m_settings.engines; ++i) {
        ++m_workers;
        m_jobs.start<bool>([shared = m_shared,
                            this](const JobContext& context) { return readPages(shared, context); },
                           [this](bool) { workerEnded(); });
    }
}

bool PagePipeline::readPages(const std::shared_ptr<Shared>& shared, const JobContext& context)
{
    QString failure;
    std::unique_ptr<TTesseractOCR4> engine = shared->takeReadyEngine();
    // If no engine could be made, this worker still takes pages and fails each with that reason,
    // so the queue keeps moving.
    if (!engine)
        engine = createEngine(shared->settings.engine, failure);
    const auto announce = [&](int index, const PagePicture& page) {
        context.post([this, index, picture = page.picture] { pageBegun(index, picture); });
    };
    while (const auto taken = shared->takePage(announce)) {
        const int index = taken->first;
        const PagePicture& page = taken->second;
        PageResult result = engine
                                ? readPage(*shared, *engine, index, page, context)
                                : PageResult{index, PageResult::Outcome::Failed, {}, {}, failure};
        // Settled before posting, so a worker waiting for its turn on a later page can wake.
        shared->settle(index);
        if (engine)
            engine->ForgetPage();
        context.post(
            [this, result = std::move(result)]() mutable { pageEnded(std::move(result)); });
    }
    // The engine goes on the thread it was made on.
    engine.reset();
    return true;
}

void PagePipeline::pageBegun(int index, const QImage& picture)
{
    // m_started counts announcements, which arrive in queue order because takePage posts them
    // under the lock.
    ++m_started;
    emit pageStarted(index, picture);
}

void PagePipeline::pageEnded(PageResult result)
{
    // Results can end out of order across engines, so m_waiting holds them by index.
    m_waiting.emplace(result.index, std::move(result));
    handOver();
}

void PagePipeline::handOver()
{
    // Only a contiguous run from m_handedOver is emitted. With page 0 handed over, result 2 waits;
    // when 1 arrives, 1 and 2 are emitted together.
    while (!m_waiting.empty() && m_waiting.begin()->first == m_handedOver) {
        auto node = m_waiting.extract(m_waiting.begin());
        ++m_handedOver;
        emit pageDone(node.mapped());
    }
}

// Pages that never started end as stopped, after every page before them.
void PagePipeline::workerEnded()
{
    if (--m_workers > 0)
        return;
    // Any index still without a result, such as a page dropped by cancel, is filled as Stopped, so
    // pageDone comes once per page.
    for (int index = m_handedOver; index < m_pageCount; ++index) {
        if (!m_waiting.contains(index))
            m_waiting.emplace(index, PageResult{index, PageResult::Outcome::Stopped, {}, {}, {}});
    }
    handOver();
    finish();
}

void PagePipeline::finish()
{
    // The flag makes finished come at most once.
    if (m_finished)
        return;
    m_finished = true;
    emit finished(m_cancelled);
}

PagePipeline::PagePipeline(std::vector<PageSource> pages, PipelineSettings settings,
                           QObject* parent)
    : QObject(parent), m_pageCount(int(pages.size())), m_settings(std::move(settings)),
      m_shared(std::make_shared<Shared>()), m_jobs(&m_pool)
{
    // Engines are clamped to between 1 and the page count: 8 engines for 3 pages run 3, and 0
    // pages still give 1.
    m_settings.engines = std::clamp(m_settings.engines, 1, std::max(1, m_pageCount));
    m_shared->sources = std::move(pages);
    m_shared->settings = m_settings;
    m_shared->settled.assign(std::size_t(m_pageCount), false);
    const int loaders = loaderCount(m_settings.engines);
    // With 4 engines and 2 loaders, at most 3 pages are ready or loading at once.
    m_shared->capacity = loaders + 1;
    // One thread per worker lets every loader and engine run at once. With fewer threads, engine
    // workers waiting in takePage could hold every thread while a loader waits to start.
    m_pool.setMaxThreadCount(m_settings.engines + loaders);
}

PagePipeline::~PagePipeline()
{
    // cancel wakes every waiting worker, so waitForDone returns once the current reads stop.
    cancel();
    m_pool.waitForDone();
    // Handed in but never started: freed on a worker all the same.
    if (auto engine = m_shared->takeReadyEngine())
        releaseInBackground(std::move(engine));
}

void PagePipeline::giveEngine(std::unique_ptr<TTesseractOCR4> engine)
{
    if (!engine)
        return;
    // Set without the lock, which holds only because this is called before start.
    m_shared->readyEngine = std::move(engine);
}

void PagePipeline::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    // The atomic is set before the lock is taken, so a progress callback, which reads it unlocked,
    // can see it without waiting.
    m_shared->cancel = true;
    std::lock_guard lock(m_shared->mutex);
    for (TTesseractOCR4* engine : m_shared->reading)
        engine->CancelRecognize();
    m_shared->dropUnstartedLocked();
    // Wakes loaders, engines in takePage, and workers in waitTurn whose turn may now have come.
    m_shared->changed.notify_all();
}

} // namespace scrivo
