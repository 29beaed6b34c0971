#include "ocr/core/enginepreparer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <mutex>

namespace scrivo
{

EngineRecipe engineRecipe(const QString& dataPath, const QString& language, TOcrEngineMode mode)
{
    QString stamp;
    for (const QString& name : language.split(u'+', Qt::SkipEmptyParts)) {
        const QFileInfo file(dataPath + name + QStringLiteral(".traineddata"));
        stamp += file.exists() ? QStringLiteral("%1@%2;")
                                     .arg(file.size())
                                     .arg(file.lastModified().toMSecsSinceEpoch())
                               : QStringLiteral("-;");
    }
    return {dataPath, language, mode, stamp};
}

void releaseInBackground(std::unique_ptr<TTesseractOCR4> engine)
{
    if (!engine || engine->Busy())
        return;
    engine->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([engine = std::shared_ptr(std::move(engine))]() mutable {
        engine->moveToThread(QThread::currentThread());
        engine.reset();
    });
}

// What a worker and its owner share. The receiver lives on the owner's
// thread; a worker that finds it gone keeps its engine to itself.
struct EnginePreparer::Shared {
    std::mutex mutex;
    QObject* receiver = nullptr;
    EnginePreparer* owner = nullptr;
};

namespace
{

// The worker's half: creates the engine on its own thread and initialises it.
std::unique_ptr<TTesseractOCR4> createEngine(const EngineRecipe& recipe, bool& initialised)
{
    initialised = false;
    try {
        auto engine = std::make_unique<TTesseractOCR4>();
        initialised = engine->Initialize(recipe.dataPath, recipe.language, recipe.mode);
        return engine;
    } catch (...) {
        // No engine: the owner says so when a run asks for it.
        return nullptr;
    }
}

} // namespace

EnginePreparer::EnginePreparer() : m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = new QObject;
    m_shared->owner = this;
}

EnginePreparer::~EnginePreparer()
{
    dropSpare();
    QObject* receiver = nullptr;
    {
        std::lock_guard lock(m_shared->mutex);
        receiver = std::exchange(m_shared->receiver, nullptr);
    }
    // Results already posted go with their receiver.
    delete receiver;
}

void EnginePreparer::prepare(const EngineRecipe& recipe)
{
    if (m_spare && m_spare->recipe == recipe)
        return;
    dropSpare();
    if (m_underWay) {
        m_next = *m_underWay == recipe ? std::nullopt : std::optional(recipe);
        return;
    }
    start(recipe);
}

void EnginePreparer::take(const EngineRecipe& recipe, Delivery deliver)
{
    cancelTake();
    if (m_spare && m_spare->recipe == recipe) {
        Prepared spare = std::move(*m_spare);
        m_spare.reset();
        deliver(std::move(spare.engine), spare.initialised);
        return;
    }
    m_wanted = recipe;
    m_delivery = std::move(deliver);
    prepare(recipe);
}

void EnginePreparer::cancelTake()
{
    m_wanted.reset();
    m_delivery = nullptr;
}

bool EnginePreparer::hasSpareFor(const EngineRecipe& recipe) const
{
    return m_spare && m_spare->recipe == recipe;
}

void EnginePreparer::start(const EngineRecipe& recipe)
{
    m_underWay = recipe;
    QThreadPool::globalInstance()->start([shared = m_shared, recipe] {
        bool initialised = false;
        std::unique_ptr<TTesseractOCR4> engine = createEngine(recipe, initialised);
        std::lock_guard lock(shared->mutex);
        if (!shared->receiver) {
            // Nobody waits any more: the engine is freed on the thread it
            // was made on, once the lock is released.
            return;
        }
        if (engine)
            engine->moveToThread(shared->receiver->thread());
        auto result = std::make_shared<Prepared>(Prepared{recipe, std::move(engine), initialised});
        QMetaObject::invokeMethod(
            shared->receiver,
            [owner = shared->owner, result] { owner->finished(std::move(*result)); },
            Qt::QueuedConnection);
    });
}

void EnginePreparer::finished(Prepared prepared)
{
    m_underWay.reset();
    const bool wanted = m_wanted && *m_wanted == prepared.recipe;
    if (m_next) {
        const EngineRecipe next = *std::exchange(m_next, std::nullopt);
        start(next);
    }
    if (wanted) {
        Delivery deliver = std::exchange(m_delivery, nullptr);
        m_wanted.reset();
        deliver(std::move(prepared.engine), prepared.initialised);
        return;
    }
    // A preparation overtaken by another choice is dropped.
    if (m_underWay) {
        releaseInBackground(std::move(prepared.engine));
        return;
    }
    dropSpare();
    m_spare = std::move(prepared);
}

void EnginePreparer::dropSpare()
{
    if (m_spare)
        releaseInBackground(std::move(m_spare->engine));
    m_spare.reset();
}

} // namespace scrivo
