// SPDX-License-Identifier: GPL-3.0-or-later
// The recognition run: a queue read by real engines, its text in queue order,
// its documents, STOP and going on, and runs that cannot begin.
#include "ocr/core/layoutdocument.h"
#include "ocrtestdata.h"
#include "run/core/batchlisting.h"
#include "run/core/recognitionrun.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

class RecognitionRunTest : public ::testing::Test
{
protected:
    QString page(const QStringList& lines)
    {
        const QString path = m_dir.filePath(QStringLiteral("page%1.png").arg(m_pages++));
        test::renderTextImage(lines, path);
        return path;
    }
    static PageEngineSettings english()
    {
        return {test::shippedTessdata() + u'/', QStringLiteral("English"),
                TOcrEngineMode::oemLSTMOnly, TessPageSegMode::PSM_AUTO_OSD};
    }
    static RunQueue queueOf(const QStringList& files)
    {
        RunQueue queue;
        for (const QString& file : files) {
            queue.sources.push_back(PageSource::file(file));
            queue.labels << file;
        }
        return queue;
    }
    // Runs to its end (or its stop); the outcome, which the observer takes.
    static RunOutcome finish(RecognitionRun& run)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !run.running(); }, 180000));
        return run.takeOutcome();
    }
    static QString hocr(RunOutcome& outcome, const QString& path)
    {
        LayoutDocument* document = outcome.layouts.document(LayoutFormat::Hocr);
        if (!document)
            return {};
        document->save(path);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    int m_pages = 0;
};

// Pages read, taken with their own text, left out and failing, on every
// core: the text comes in queue order, each counted where it belongs.
TEST_F(RecognitionRunTest, ReadsTheQueueInOrderKeepingTakenLeftOutAndFailingPages)
{
    const QString damaged = m_dir.filePath(QStringLiteral("damaged.png"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n not a picture");
    file.close();
    RunQueue queue = queueOf({page(test::kPage1), page({QStringLiteral("unused")}),
                              page({QStringLiteral("left out")}), damaged, page(test::kPage2)});
    queue.taken[1] = QStringLiteral("Kept text of its own");
    queue.leftOut.insert(2);
    RunOptions options;
    options.parallel = true;
    RecognitionRun run(options);
    QList<int> started;
    QObject::connect(&run, &RecognitionRun::pageStarted,
                     [&](int number, const QImage&) { started << number; });
    run.setEngine(english(), nullptr);
    run.start(queue);
    RunOutcome outcome = finish(run);

    const QString text = outcome.text.simplified();
    const qsizetype first = text.indexOf(test::kPage1.join(u' '));
    const qsizetype kept = text.indexOf(QStringLiteral("Kept text of its own"));
    const qsizetype last = text.indexOf(test::kPage2.join(u' '));
    EXPECT_TRUE(first >= 0 && kept > first && last > kept) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("left out")));
    EXPECT_EQ(outcome.pagesQueued, 4);
    EXPECT_EQ(outcome.pagesRead, 2);
    EXPECT_EQ(outcome.pagesTaken, 1);
    ASSERT_EQ(outcome.notes.size(), 1);
    EXPECT_TRUE(outcome.notes.first().contains(damaged)) << outcome.notes.first().toStdString();
    EXPECT_FALSE(outcome.stopped);
    EXPECT_FALSE(run.canGoOn());
    // Taken pages are told first (no picture), then the pages an engine
    // begins (the damaged one fails on loading).
    ASSERT_FALSE(started.isEmpty());
    EXPECT_EQ(started.first(), 0);
    EXPECT_EQ(started.size(), 3);
    // Every queued page is in the searchable PDF, those read with a layer.
    ASSERT_EQ(outcome.searchablePages.size(), 5);
    EXPECT_FALSE(outcome.searchablePages.at(0).textLayer.isEmpty());
    EXPECT_TRUE(outcome.searchablePages.at(2).textLayer.isEmpty());
    EXPECT_FALSE(outcome.searchablePages.at(4).textLayer.isEmpty());
    EXPECT_EQ(hocr(outcome, m_dir.filePath(QStringLiteral("run.hocr")))
                  .count(QStringLiteral("class='ocr_page'")),
              2);
}

// STOP after the first page: the text up to the first page not read goes
// out, the documents stay until the last page; going on reads the rest once.
TEST_F(RecognitionRunTest, StoppedWithPagesLeftGoesOnOverThePagesNotRead)
{
    const QStringList lines[] = {{QStringLiteral("Alpha page")},
                                 {QStringLiteral("Bravo page")},
                                 {QStringLiteral("Charlie page")},
                                 {QStringLiteral("Delta page")},
                                 {QStringLiteral("Echo page")}};
    QStringList files;
    for (const QStringList& text : lines)
        files << page(text);
    RecognitionRun run(RunOptions{});
    bool stopAsked = false;
    QObject::connect(&run, &RecognitionRun::pageDone, [&](const PageResult&) {
        if (!stopAsked) {
            stopAsked = true;
            run.stop();
        }
    });
    run.setEngine(english(), nullptr);
    run.start(queueOf(files));
    RunOutcome part = finish(run);
    ASSERT_TRUE(part.stopped);
    ASSERT_TRUE(run.canGoOn()) << "every page was read before STOP";
    EXPECT_TRUE(part.text.contains(QStringLiteral("Alpha")));
    EXPECT_FALSE(part.text.contains(QStringLiteral("Echo")));
    EXPECT_EQ(part.layouts.document(LayoutFormat::Hocr), nullptr);
    EXPECT_GE(run.nextPageNumber(), 2);

    run.setEngine(english(), nullptr);
    run.goOn();
    RunOutcome rest = finish(run);
    EXPECT_FALSE(rest.stopped);
    EXPECT_FALSE(run.canGoOn());
    const QString whole = QString(part.text + rest.text).simplified();
    for (const QString& word :
         {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
          QStringLiteral("Delta"), QStringLiteral("Echo")})
        EXPECT_EQ(whole.count(word), 1) << whole.toStdString();
    EXPECT_EQ(rest.pagesRead, 5);
    EXPECT_EQ(rest.wholeText.simplified(), whole);
    EXPECT_EQ(hocr(rest, m_dir.filePath(QStringLiteral("rest.hocr")))
                  .count(QStringLiteral("class='ocr_page'")),
              5);
}

// The main window's picture is a run of one page: the engine reads a copy
// at half size, the documents describe the file the user opened.
TEST_F(RecognitionRunTest, OnePageShowsTheOpenedFileInItsDocuments)
{
    const QString opened = page(test::kPage1);
    const QImage original(opened);
    const QImage copy = original.scaled(original.size() / 2);
    RunOptions options;
    options.doubtfulWordCrops = false;
    options.pagesWithoutLayers = true;
    RecognitionRun run(options);
    run.setEngine(english(), nullptr);
    run.start(onePageQueue(copy, 150, opened, QStringLiteral("page0.png")));
    RunOutcome outcome = finish(run);
    ASSERT_EQ(outcome.pagesRead, 1);
    ASSERT_EQ(outcome.searchablePages.size(), 1);
    EXPECT_EQ(outcome.searchablePages.first().pictureFile, opened);
    const QString layout = hocr(outcome, m_dir.filePath(QStringLiteral("one.hocr")));
    EXPECT_TRUE(layout.contains(
        QStringLiteral("bbox 0 0 %1 %2").arg(original.width()).arg(original.height())))
        << layout.left(600).toStdString();
}

// A run with nothing to read ends at once without reading; one whose batch
// folder cannot be made says why.
TEST_F(RecognitionRunTest, RunsThatCannotReadEndAtOnce)
{
    RunQueue allLeftOut = queueOf({page(test::kPage1)});
    allLeftOut.leftOut.insert(0);
    RecognitionRun nothing(RunOptions{});
    nothing.setEngine(english(), nullptr);
    nothing.start(allLeftOut);
    EXPECT_FALSE(nothing.running());
    EXPECT_TRUE(nothing.failure().isEmpty());
    EXPECT_EQ(nothing.takeOutcome().pagesRead, 0);

    const QString blocker = m_dir.filePath(QStringLiteral("file"));
    QFile(blocker).open(QIODevice::WriteOnly);
    RunOptions options;
    options.batchFolder = blocker + QStringLiteral("/batch/");
    RecognitionRun noFolder(options);
    bool finished = false;
    QObject::connect(&noFolder, &RecognitionRun::finished, [&] { finished = true; });
    noFolder.start(batchQueueMaker(BatchList{}));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(noFolder.failure().isEmpty());
}

} // namespace
} // namespace scrivo
