// SPDX-License-Identifier: GPL-3.0-or-later
// Opening settings.ini with many distinct keys: the time per key must stay
// flat as the key count grows (the complexity fit should say O(N)).

#include "app/core/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

void BM_OpenSettings(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QByteArray content = "\xEF\xBB\xBF[Settings]\r\n";
    for (int i = 0; i < state.range(0); ++i)
        content += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i) + "\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    file.close();
    for (auto _ : state) {
        scrivo::SettingsStore store(path);
        benchmark::DoNotOptimize(store.read(QStringLiteral("Settings"), QStringLiteral("Key0")));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_OpenSettings)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

BENCHMARK_MAIN();
