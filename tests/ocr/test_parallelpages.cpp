// SPDX-License-Identifier: GPL-3.0-or-later
// How many pages are read at once.
#include "ocr/core/parallelpages.h"

#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

struct LimitCase {
    int cores;
    int queued;
    qint64 available;
    int languages;
    int limit;
};

constexpr qint64 kMiB = 1024 * 1024;

TEST(ParallelEngineLimitTest, CoresPagesAndMemoryEachCapTheEngines)
{
    const LimitCase cases[] = {
        {4, 40, -1, 1, 4},          // memory unknown: one per core
        {4, 3, -1, 1, 3},           // fewer pages than cores
        {0, 5, -1, 1, 1},           // no core count known
        {8, 40, 1200 * kMiB, 1, 4}, // half of 1200 MB holds four 150 MB engines
        {8, 40, 1200 * kMiB, 2, 2}, // two languages: twice the memory each
        {8, 40, 100 * kMiB, 1, 1},  // never less than one
        {4, 0, -1, 1, 0},           // nothing queued
    };
    for (const LimitCase& c : cases)
        EXPECT_EQ(parallelEngineLimit(c.cores, c.queued, c.available, c.languages), c.limit)
            << c.cores << " cores, " << c.queued << " pages, " << c.available << " bytes, "
            << c.languages << " languages";
    EXPECT_GT(availableMemoryBytes(), 0);
    EXPECT_EQ(languageCount(QStringLiteral("English")), 1);
    EXPECT_EQ(languageCount(QStringLiteral("English+French+German")), 3);
}

} // namespace
} // namespace scrivo
