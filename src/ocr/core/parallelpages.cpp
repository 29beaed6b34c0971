#include "ocr/core/parallelpages.h"

#include "common/core/error.h"
#include "common/core/translation.h"

#include <QFile>
#include <QMetaObject>
#include <algorithm>

namespace scrivo
{

int parallelEngineLimit(int cores, int pagesQueued, qint64 availableBytes, int languages)
{
    if (pagesQueued <= 0)
        return 0;
    qint64 limit = std::min(std::max(1, cores), pagesQueued);
    if (availableBytes >= 0) {
        // Half of what is available stays for the pictures, the editor and
        // everything else the machine runs.
        const qint64 perEngine = kEngineBytesPerLanguage * std::max(1, languages);
        limit = std::min(limit, std::max<qint64>(1, availableBytes / 2 / perEngine));
    }
    return int(limit);
}

qint64 availableMemoryBytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // The file states no size, so QFile sees its end at once: read it whole.
    // A line reads "MemAvailable:   23703060 kB".
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3 && fields[0] == "MemAvailable:" && fields[2] == "kB") {
            bool ok = false;
            const qint64 kilobytes = fields[1].toLongLong(&ok);
            return ok ? kilobytes * 1024 : -1;
        }
    }
    return -1;
}

int languageCount(const QString& language)
{
    return int(language.split(u'+', Qt::SkipEmptyParts).size());
}

ParallelPageReader::ParallelPageReader(int pageCount, PageEngineSettings recipe, int limit,
                                       PagePreparer prepare, QObject* parent)
    : QObject(parent), m_pages(std::size_t(std::max(0, pageCount))), m_recipe(std::move(recipe)),
      m_limit(std::max(1, limit)), m_prepare(std::move(prepare))
{
}

ParallelPageReader::~ParallelPageReader()
{
    m_cancelled = true;
    // All engines stop together; then each is awaited without reporting.
    for (Page& page : m_pages) {
        if (page.engine) {
            page.engine->OnRecognizeEnd = nullptr;
            page.engine->CancelRecognize();
        }
    }
    for (Page& page : m_pages)
        page.engine.reset();
    m_idle.clear();
}

void ParallelPageReader::start()
{
    step();
}

void ParallelPageReader::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    for (Page& page : m_pages) {
        if (page.state == State::Queued)
            page.state = State::Dropped;
        else if (page.state == State::Running)
            page.engine->CancelRecognize();
    }
    scheduleStep();
}

// Engines are released here, never inside their own end reports. One page
// starts per step, so the window repaints between the starts.
void ParallelPageReader::step()
{
    m_stepScheduled = false;
    for (Page& page : m_pages) {
        if (page.state == State::Dropped && page.engine)
            release(page);
    }
    handOver();
    if (!m_cancelled && m_next < pageCount() && engineAvailable()) {
        startPage(m_next++);
        handOver();
        if (m_next < pageCount() && engineAvailable())
            scheduleStep();
    }
    if (m_handedOver == pageCount() && !m_finished) {
        m_finished = true;
        emit finished();
    }
}

// A page that cannot start is dropped at once, its engine released.
void ParallelPageReader::startPage(int index)
{
    emit pageStarted(index);
    QString failure;
    try {
        failure = launch(index, m_prepare(index));
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const ScrivoError*>(&error);
        failure = own ? own->message() : QString::fromLocal8Bit(error.what());
    }
    if (failure.isEmpty())
        return;
    // An engine that could not take the picture is still sound.
    release(m_pages[std::size_t(index)]);
    drop(index, failure);
}

// The engine is set up as the main window sets up its own: the whole picture
// as the rectangle, then the page mode. Answers why the page cannot start,
// or nothing when it runs.
QString ParallelPageReader::launch(int index, PagePicture picture)
{
    Page& page = m_pages[std::size_t(index)];
    QString failure;
    page.engine = takeEngine(failure);
    if (!page.engine)
        return failure;
    TTesseractOCR4& engine = *page.engine;
    if (!engine.SetImage(picture.picture, picture.ppi))
        return TranslateText(QStringLiteral("Failed!"));
    engine.SetRectangle(0, 0, picture.picture.width(), picture.picture.height());
    if (m_recipe.pageMode)
        engine.SetPageSegMode(*m_recipe.pageMode);
    engine.OnRecognizeEnd = [this, index](TTesseractOCR4& sender, bool cancelled) {
        engineEnded(index, sender, cancelled);
    };
    page.picture = std::move(picture);
    page.state = State::Running;
    engine.Recognize(true);
    return QString();
}

// An idle engine when there is one, otherwise a new one; none (and why) when
// no engine can start.
std::unique_ptr<TTesseractOCR4> ParallelPageReader::takeEngine(QString& failure)
{
    const QString failed = TranslateText(QStringLiteral("Failed!"));
    if (!m_recipe.mode) {
        failure = failed;
        return nullptr;
    }
    if (!m_idle.empty()) {
        std::unique_ptr<TTesseractOCR4> engine = std::move(m_idle.back());
        m_idle.pop_back();
        return engine;
    }
    auto engine = std::make_unique<TTesseractOCR4>();
    if (!engine->Initialize(m_recipe.dataPath, m_recipe.language, *m_recipe.mode)) {
        failure = engine->InitFailureReason().isEmpty() ? failed : engine->InitFailureReason();
        return nullptr;
    }
    return engine;
}

void ParallelPageReader::engineEnded(int index, const TTesseractOCR4& engine, bool cancelled)
{
    if (cancelled) {
        drop(index, QString());
    } else if (engine.Failed()) {
        drop(index, TranslateText(QStringLiteral("Failed!")));
    } else {
        m_pages[std::size_t(index)].state = State::Read;
        ++m_ended;
        emit pageEnded(index);
    }
    scheduleStep();
}

void ParallelPageReader::drop(int index, const QString& reason)
{
    m_pages[std::size_t(index)].state = State::Dropped;
    ++m_ended;
    if (!reason.isEmpty())
        emit pageSkipped(index, reason);
    emit pageEnded(index);
}

void ParallelPageReader::handOver()
{
    while (m_handedOver < pageCount()) {
        Page& page = m_pages[std::size_t(m_handedOver)];
        if (page.state == State::Read)
            emit pageRead(m_handedOver, *page.engine, page.picture);
        else if (page.state != State::Dropped)
            return;
        page.state = State::Dropped;
        release(page);
        ++m_handedOver;
    }
}

// A page's engine waits for the next page when it is sound; one that failed
// or was stopped goes. The idle engines go once no page is left to start.
void ParallelPageReader::release(Page& page)
{
    page.picture = PagePicture();
    std::unique_ptr<TTesseractOCR4> engine = std::move(page.engine);
    if (engine && !m_cancelled && !engine->Failed() && engine->ForgetPage()) {
        engine->OnRecognizeEnd = nullptr;
        m_idle.push_back(std::move(engine));
    }
    if (m_cancelled || m_next >= pageCount())
        m_idle.clear();
}

bool ParallelPageReader::engineAvailable() const
{
    return !m_idle.empty() || liveEngines() < m_limit;
}

int ParallelPageReader::liveEngines() const
{
    return int(m_idle.size()) +
           int(std::count_if(m_pages.begin(), m_pages.end(),
                             [](const Page& page) { return page.engine != nullptr; }));
}

void ParallelPageReader::scheduleStep()
{
    if (m_stepScheduled)
        return;
    m_stepScheduled = true;
    QMetaObject::invokeMethod(this, &ParallelPageReader::step, Qt::QueuedConnection);
}

} // namespace scrivo
