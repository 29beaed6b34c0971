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
// shipped English model and matched to the printed words.

#include "tesseractwords.h"
#include "text/core/doubtfulwords.h"
#include "text/ui/spellhighlighter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <Qsci/qsciscintilla.h>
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

void BM_KeystrokeCheckedText(benchmark::State& state)
{
    Editor e;
    if (!settle(*e.spelling) || e.spelling->dictionaryCodes().isEmpty()) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        QTest::keyClick(&e.editor, (n++ % 2) ? Qt::Key_Backspace : Qt::Key_X);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_KeystrokeCheckedText)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        if (e.spelling->isIdle()) {
            state.PauseTiming();
            e.spelling->setEnabled(false);
            e.spelling->setEnabled(true);
            state.ResumeTiming();
        }
        QTest::keyClick(&e.editor, (n++ % 2) ? Qt::Key_Backspace : Qt::Key_X);
        QCoreApplication::processEvents();
    }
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
        {"small print 100 dpi", 11, 0.02, 1.0, 100}, {"blurred 150 dpi", 14, 0.03, 1.9, 150},
        {"noisy 150 dpi", 13, 0.10, 1.4, 150},       {"tiny print 72 dpi", 9, 0.01, 1.2, 72},
        {"grainy small print", 10, 0.06, 1.5, 100},
    };
    const std::vector<int> thresholds = {50, 60, 70, 75, 80, 85, 90, 95};
    std::vector<int> caught(thresholds.size()), marked(thresholds.size());
    int words = 0, wrong = 0;
    for (auto _ : state) {
        for (const Condition& c : conditions) {
            const QImage page =
                scrivo::test::printedPage(lines, c.pixelSize * 60, c.pixelSize, c.noise, c.blur, 7);
            const auto read = scrivo::test::readWithTesseract(page, c.ppi, tessdata);
            const std::vector<bool> isWrong = scrivo::test::wrongWords(printed, read.words);
            int pageWrong = 0;
            for (std::size_t i = 0; i < read.words.size(); ++i) {
                pageWrong += isWrong[i];
                for (std::size_t t = 0; t < thresholds.size(); ++t) {
                    const bool doubtful = read.words[i].confidence < float(thresholds[t]);
                    marked[t] += doubtful;
                    caught[t] += doubtful && isWrong[i];
                }
            }
            words += int(read.words.size());
            wrong += pageWrong;
            std::fprintf(stderr, "%-22s words %4zu wrong %3d\n", c.name, read.words.size(),
                         pageWrong);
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
