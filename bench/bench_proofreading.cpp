// SPDX-License-Identifier: GPL-3.0-or-later
// Proofreading in the editor.
//
// Keystrokes in a 100-page text with spelling on (the goal: under 16 ms),
// once every line has been checked and while the whole text is still being
// checked in the background; and how long the whole text takes to check.
//
// The doubtful-word marking on pages made hard to read (small print, low
// resolution, noise): for confidence thresholds from 50 to 95, the share of
// wrong words the marking catches ("caught_pct_<t>") and the share of all
// words it marks ("marked_pct_<t>"). Words are read by libtesseract with the
// shipped English model and matched to the printed words. With DUMP=1 in
// the environment every word read is printed (condition, index, confidence,
// wrong, text), for trying other rules on the same words.

#include "tesseractwords.h"
#include "text/core/doubtfulwords.h"
#include "text/ui/spellhighlighter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{

using scrivo::SpellHighlighter;

const QString kProse = QStringLiteral(
    "When the harbour master opened his ledger on Monday morning, he found that three of the "
    "fishing boats had not returned. The weather had been calm all week, and nobody could "
    "explain why the crews, who knew every rock along the northern coast, would stay out so "
    "long. By noon a small crowd had gathered near the lighthouse, watching the grey line of "
    "the horizon and arguing about currents, engines and the price of diesel. Margaret, who "
    "kept the bakery beside the quay, brought bread and coffee for everyone. Her brother had "
    "sailed with the second boat, the Albatross, and she tried not to think about the storm "
    "that had wrecked two trawlers in the spring of 1987. Late in the afternoon a radio "
    "message arrived from a cargo ship passing the islands: it had seen lights moving slowly "
    "towards the bay. The news spread quickly through the village, and children ran along the "
    "sea wall shouting that the boats were coming home. Just before sunset the first hull "
    "appeared, followed by the others, low in the water and heavy with an extraordinary "
    "catch. The skippers explained that a broken pump had forced them to wait for repairs, "
    "and that their telephones had no signal beyond the cliffs. That evening the whole "
    "harbour celebrated with music, grilled mackerel and far too many speeches.");

QStringList proseWords()
{
    return kProse.split(u' ', Qt::SkipEmptyParts);
}

QStringList proseLines(int wordsPerLine)
{
    const QStringList words = proseWords();
    QStringList lines;
    for (qsizetype i = 0; i < words.size(); i += wordsPerLine)
        lines << words.mid(i, wordsPerLine).join(u' ');
    return lines;
}

// About 100 A4 pages: 50 lines of 10 words each, with a few misspellings.
QString hundredPages()
{
    const QStringList lines = proseLines(10);
    QString text;
    for (int line = 0; line < 100 * 50; ++line) {
        text += lines[line % lines.size()];
        if (line % 7 == 0)
            text += QStringLiteral(" recieve teh");
        text += u'\n';
    }
    return text;
}

bool settle(SpellHighlighter& spelling, int timeoutMs = 120000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!spelling.isIdle()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Editor {
    QsciScintilla editor;
    SpellHighlighter* spelling = new SpellHighlighter(&editor);

    Editor()
    {
        editor.setUtf8(true);
        editor.resize(800, 600);
        editor.show();
        spelling->configure({QStringLiteral("/usr/share/hunspell")}, QString());
        spelling->setLanguages({QStringLiteral("English")});
        editor.setText(hundredPages());
        // Typing in the middle of the text.
        editor.setCursorPosition(2500, 20);
        editor.ensureLineVisible(2500);
    }
};

// One key typed (a letter, then Backspace) and everything it sets off on the
// user-interface thread, painting included; answers the nanoseconds taken.
qint64 timedKeystroke(QsciScintilla& editor, int n)
{
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&editor, (n % 2) ? Qt::Key_Backspace : Qt::Key_X);
    QCoreApplication::processEvents();
    return clock.nsecsElapsed();
}

void BM_KeystrokeCheckedText(benchmark::State& state)
{
    Editor e;
    if (!settle(*e.spelling) || e.spelling->dictionaryCodes().isEmpty()) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    int n = 0;
    qint64 slowest = 0;
    for (auto _ : state)
        slowest = std::max(slowest, timedKeystroke(e.editor, n++));
    state.counters["slowest_ms"] = double(slowest) / 1e6;
}
BENCHMARK(BM_KeystrokeCheckedText)->Unit(benchmark::kMillisecond);

// The same editor without spelling: what the keystroke costs anyway.
void BM_KeystrokeSpellingOff(benchmark::State& state)
{
    Editor e;
    e.spelling->setEnabled(false);
    int n = 0;
    qint64 slowest = 0;
    for (auto _ : state)
        slowest = std::max(slowest, timedKeystroke(e.editor, n++));
    state.counters["slowest_ms"] = double(slowest) / 1e6;
}
BENCHMARK(BM_KeystrokeSpellingOff)->Unit(benchmark::kMillisecond);

// Each keystroke meets the checking of the whole text under way: the batches
// are handed out and their underlines applied between keystrokes.
void BM_KeystrokeWhileCheckingAll(benchmark::State& state)
{
    Editor e;
    if (!settle(*e.spelling) || e.spelling->dictionaryCodes().isEmpty()) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    int n = 0;
    qint64 slowest = 0;
    for (auto _ : state) {
        if (e.spelling->isIdle()) {
            state.PauseTiming();
            e.spelling->setEnabled(false);
            e.spelling->setEnabled(true);
            state.ResumeTiming();
        }
        slowest = std::max(slowest, timedKeystroke(e.editor, n++));
    }
    state.counters["slowest_ms"] = double(slowest) / 1e6;
}
BENCHMARK(BM_KeystrokeWhileCheckingAll)->Unit(benchmark::kMillisecond)->Iterations(400);

// From the text landing to the last underline.
void BM_CheckHundredPages(benchmark::State& state)
{
    Editor e;
    if (!settle(*e.spelling) || e.spelling->dictionaryCodes().isEmpty()) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    const QString text = e.editor.text();
    for (auto _ : state) {
        e.editor.setText(text);
        settle(*e.spelling);
    }
}
BENCHMARK(BM_CheckHundredPages)->Unit(benchmark::kMillisecond)->Iterations(2);

struct Condition {
    const char* name;
    int pixelSize; // letter height in pixels
    double noise;
    double blur;
    int ppi;
};

void BM_DoubtfulWords(benchmark::State& state)
{
    const QString tessdata = QStringLiteral(SCRIVO_BENCH_TESSDATA);
    const QStringList lines = proseLines(9);
    const QStringList printed = proseWords();
    // Pages as poor scans give them: small print at low resolution, grain,
    // and blur.
    const Condition conditions[] = {
        {"small print 100 dpi", 13, 0.002, 1.0, 100}, {"blurred 150 dpi", 18, 0.003, 1.4, 150},
        {"noisy 150 dpi", 16, 0.01, 1.0, 150},        {"tiny print 72 dpi", 11, 0.0, 1.0, 72},
        {"grainy small print", 14, 0.004, 1.25, 100}, {"smudged small print", 13, 0.003, 1.3, 100},
    };
    // Each condition twice: another grain and other line breaks.
    const QStringList otherLines = proseLines(8);
    std::vector<std::pair<Condition, quint32>> pages;
    for (quint32 seed : {7u, 11u})
        for (const Condition& c : conditions)
            pages.emplace_back(c, seed);
    const std::vector<int> thresholds = {50, 55, 60, 62, 64, 66, 68, 70, 75, 80};
    std::vector<int> caught(thresholds.size()), marked(thresholds.size());
    int words = 0, wrong = 0;
    for (auto _ : state) {
        for (const auto& [c, seed] : pages) {
            const QImage page =
                scrivo::test::printedPage(seed == 7 ? lines : otherLines, c.pixelSize * 60,
                                          c.pixelSize, c.noise, c.blur, seed);
            const auto read = scrivo::test::readWithTesseract(page, c.ppi, tessdata);
            const std::vector<bool> isWrong = scrivo::test::wrongWords(printed, read.words);
            int pageWrong = 0;
            for (std::size_t i = 0; i < read.words.size(); ++i) {
                pageWrong += isWrong[i];
                for (std::size_t t = 0; t < thresholds.size(); ++t) {
                    const bool doubtful = scrivo::isDoubtful(read.words[i], float(thresholds[t]));
                    marked[t] += doubtful;
                    caught[t] += doubtful && isWrong[i];
                }
            }
            words += int(read.words.size());
            wrong += pageWrong;
            std::fprintf(stderr, "%-22s words %4zu wrong %3d\n", c.name, read.words.size(),
                         pageWrong);
            if (qEnvironmentVariableIsSet("DUMP")) {
                for (std::size_t i = 0; i < read.words.size(); ++i)
                    std::fprintf(stdout, "W\t%s\t%d\t%.2f\t%d\t%s\n", c.name, int(i),
                                 read.words[i].confidence, int(isWrong[i]),
                                 qPrintable(read.words[i].text));
            }
        }
    }
    if (words == 0 || wrong == 0) {
        state.SkipWithError("the engine read nothing, or everything right");
        return;
    }
    state.counters["words"] = words;
    state.counters["wrong"] = wrong;
    for (std::size_t t = 0; t < thresholds.size(); ++t) {
        const double caughtPct = 100.0 * caught[t] / wrong;
        const double markedPct = 100.0 * marked[t] / words;
        state.counters["caught_pct_" + std::to_string(thresholds[t])] = caughtPct;
        state.counters["marked_pct_" + std::to_string(thresholds[t])] = markedPct;
        std::fprintf(stderr,
                     "threshold %2d: caught %5.1f %% of wrong words, marked %5.1f %% of words%s\n",
                     thresholds[t], caughtPct, markedPct,
                     float(thresholds[t]) == scrivo::kDoubtfulConfidence ? "  <- chosen" : "");
    }
}
BENCHMARK(BM_DoubtfulWords)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
