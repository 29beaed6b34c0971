// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/core/backgroundjob.h"
#include "ocr/core/engine.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace scrivo
{

// What an engine is prepared for. Two engines prepared for equal recipes
// read alike; a language file that changed since (other size or time)
// makes another recipe, so a prepared engine never outlives its data.
struct EngineRecipe {
    QString dataPath; // the trained-data folder, ending with "/"
    QString language; // the engine's language string
    TOcrEngineMode mode = TOcrEngineMode::oemDefault;
    QString filesStamp;

    bool operator==(const EngineRecipe&) const = default;
};

// The recipe with the stamp of the language files it names as they are now.
EngineRecipe engineRecipe(const QString& dataPath, const QString& language, TOcrEngineMode mode);

// Frees an engine on a worker thread: freeing a model takes a while.
void releaseInBackground(std::unique_ptr<TTesseractOCR4> engine);

// Prepares the engine of the next run ahead of time: a new engine is created
// and initialised on a worker thread (loading a model takes most of a
// second), then handed to the thread that owns the preparer. At most one
// spare engine is kept and one preparation runs at a time; a preparation
// that is no longer wanted is dropped when it ends, without anyone waiting
// for it. Destroying the preparer never waits for a preparation either: one
// still running frees its engine on its worker (Qt's global thread pool,
// which the application awaits when it ends). Owner thread only.
class EnginePreparer
{
public:
    // The engine for a run: initialised says whether Initialize succeeded
    // (the engine then carries InitFailureReason); engine is null only when
    // no engine could be created at all.
    using Delivery = std::function<void(std::unique_ptr<TTesseractOCR4> engine, bool initialised)>;

    EnginePreparer();
    ~EnginePreparer();
    EnginePreparer(const EnginePreparer&) = delete;
    EnginePreparer& operator=(const EnginePreparer&) = delete;

    // Makes a spare engine for recipe ready, unless one is or is on its way.
    // A spare for another recipe is dropped.
    void prepare(const EngineRecipe& recipe);
    // Hands an engine for recipe to deliver: at once when the spare matches,
    // otherwise when its preparation ends (started here when needed). One
    // delivery waits at a time; a new take replaces it.
    void take(const EngineRecipe& recipe, Delivery deliver);
    // The waiting delivery is not made; a preparation under way goes on and
    // becomes the spare.
    void cancelTake();

    // The spare for recipe when it is ready now and started with its
    // languages (for a batch's first engine); none otherwise, and a
    // preparation under way goes on.
    std::unique_ptr<TTesseractOCR4> takeSpare(const EngineRecipe& recipe);

    // Whether a spare for recipe is ready now.
    bool hasSpareFor(const EngineRecipe& recipe) const;
    // Whether a preparation runs on the worker now.
    bool preparing() const { return m_underWay.has_value(); }

private:
    struct Prepared {
        EngineRecipe recipe;
        std::unique_ptr<TTesseractOCR4> engine;
        bool initialised = false;
    };

    void start(const EngineRecipe& recipe);
    void finished(Prepared prepared);
    void dropSpare();

    BackgroundJob m_job;
    std::optional<Prepared> m_spare;
    std::optional<EngineRecipe> m_underWay;
    std::optional<EngineRecipe> m_next;
    std::optional<EngineRecipe> m_wanted;
    Delivery m_delivery;
};

} // namespace scrivo
