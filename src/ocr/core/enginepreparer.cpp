// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/enginepreparer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThreadPool>

namespace scrivo
{

// Each language name adds "size@msecs;" for an existing file or "-;" for a missing one. For
// example, "eng+deu" with only eng present gives "1000@…;-;". Empty names between "+" signs are
// skipped. dataPath is joined without a separator, so it must end with "/".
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
    if (!engine)
        return;
    // The lambda gets a shared_ptr because the pool's callable must be copyable and a captured
    // unique_ptr is not. The engine is destroyed on the pool thread when the lambda runs.
    QThreadPool::globalInstance()->start(
        [engine = std::shared_ptr(std::move(engine))]() mutable { engine.reset(); });
}

namespace
{

// The worker's half: creates the engine on its own thread and initialises it.
std::unique_ptr<TTesseractOCR4> createEngine(const EngineRecipe& recipe, bool& initialised)
{
    // Set first, so that a throw from the constructor still leaves it false.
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

EnginePreparer::EnginePreparer() = default;

// A preparation still running frees its engine on its worker (the job's
// result finds nobody to deliver to).
EnginePreparer::~EnginePreparer()
{
    dropSpare();
}

void EnginePreparer::prepare(const EngineRecipe& recipe)
{
    if (m_spare && m_spare->recipe == recipe)
        return;
    dropSpare();
    if (m_underWay) {
        // A running preparation cannot be stopped, so the recipe waits in m_next. For example,
        // with A running, prepare(B) queues B, and a later prepare(A) clears the queue again.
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
        // The spare is handed over even when Initialize failed; the flag tells the receiver.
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

std::unique_ptr<TTesseractOCR4> EnginePreparer::takeSpare(const EngineRecipe& recipe)
{
    // A spare whose Initialize failed stays the spare.
    if (!hasSpareFor(recipe) || !m_spare->initialised)
        return nullptr;
    std::unique_ptr<TTesseractOCR4> engine = std::move(m_spare->engine);
    m_spare.reset();
    return engine;
}

bool EnginePreparer::hasSpareFor(const EngineRecipe& recipe) const
{
    return m_spare && m_spare->recipe == recipe;
}

void EnginePreparer::start(const EngineRecipe& recipe)
{
    m_underWay = recipe;
    // The first lambda runs on a worker. The second runs on the owner thread with its result.
    m_job.start<Prepared>(
        [recipe](const JobContext&) {
            bool initialised = false;
            std::unique_ptr<TTesseractOCR4> engine = createEngine(recipe, initialised);
            return Prepared{recipe, std::move(engine), initialised};
        },
        [this](Prepared prepared) { finished(std::move(prepared)); });
}

void EnginePreparer::finished(Prepared prepared)
{
    // Cleared before start(next), so that m_underWay below is set only when a newer preparation
    // has begun.
    m_underWay.reset();
    const bool wanted = m_wanted && *m_wanted == prepared.recipe;
    if (m_next) {
        const EngineRecipe next = *std::exchange(m_next, std::nullopt);
        start(next);
    }
    if (wanted) {
        // The delivery and the wish are cleared before the call, so a deliver that calls take
        // again keeps its new delivery.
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
    // Otherwise the result becomes the single spare, and an older spare is freed.
    dropSpare();
    m_spare = std::move(prepared);
}

void EnginePreparer::dropSpare()
{
    // The spare is reset even when its engine is null.
    if (m_spare)
        releaseInBackground(std::move(m_spare->engine));
    m_spare.reset();
}

} // namespace scrivo
