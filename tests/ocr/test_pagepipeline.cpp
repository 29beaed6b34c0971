// SPDX-License-Identifier: GPL-3.0-or-later
// The page pipeline: real pages, real engines, reports on this thread.
#include "common/core/error.h"
#include "ocr/core/engine.h"
#include "ocr/core/pagepipeline.h"
#include "ocrtestdata.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace scrivo
{
namespace
{

// What a pipeline reports, in order, and whether every report came on
// this thread.
struct Record {
    explicit Record(PagePipeline& pipeline)
    {
        const auto onThisThread = [this] {
            if (QThread::currentThread() != qApp->thread())
                offThread = true;
        };
        QObject::connect(&pipeline, &PagePipeline::pageStarted,
                         [this, &pipeline, onThisThread](int index, const QImage& picture) {
                             onThisThread();
                             started << index;
                             previewsNull |= picture.isNull();
                             maxInFlight =
                                 std::max(maxInFlight, pipeline.started() - int(done.size()));
                         });
        QObject::connect(&pipeline, &PagePipeline::pageDone,
                         [this, onThisThread](const PageResult& result) {
                             onThisThread();
                             done << result.index;
                             if (result.outcome == PageResult::Outcome::Read) {
                                 read << result.index;
                                 texts << result.text.simplified();
                                 layouts.push_back(result.layout);
                             } else if (result.outcome == PageResult::Outcome::Failed) {
                                 skipped << QString::number(result.index) + u':' + result.reason;
                             } else {
                                 stopped << result.index;
                             }
                         });
        QObject::connect(&pipeline, &PagePipeline::finished, [this, onThisThread](bool wasStopped) {
            onThisThread();
            ++finished;
            finishedStopped = wasStopped;
        });
    }
    bool waitForFinish() const
    {
        return QTest::qWaitFor([this] { return finished > 0; }, 120000);
    }

    QList<int> started;
    QList<int> done;
    QList<int> read;
    QList<int> stopped;
    QStringList texts;
    QStringList skipped;
    std::vector<RecognisedLayout> layouts;
    int finished = 0;
    bool finishedStopped = false;
    int maxInFlight = 0;
    bool offThread = false;
    bool previewsNull = false;
};

class PagePipelineTest : public ::testing::Test
{
protected:
    // One picture per page, each line of a page's text on a line of its own.
    void addPage(const QStringList& lines)
    {
        const QString path = m_dir.filePath(QStringLiteral("page%1.png").arg(m_pages.size()));
        test::renderTextImage(lines, path);
        m_pages.push_back(PageSource::file(path));
    }
    PipelineSettings english(int engines) const
    {
        PipelineSettings settings;
        settings.engine = {test::shippedTessdata() + u'/', QStringLiteral("English"),
                           TOcrEngineMode::oemLSTMOnly, TessPageSegMode::PSM_AUTO_OSD};
        settings.engines = engines;
        return settings;
    }
    std::unique_ptr<PagePipeline> pipeline(PipelineSettings settings)
    {
        return std::make_unique<PagePipeline>(m_pages, std::move(settings));
    }

    QTemporaryDir m_dir;
    std::vector<PageSource> m_pages;
};

const QString kLong = QStringLiteral("Pack my box with five dozen liquor jugs");

// The first page is long and the second short, so the second ends first;
// the texts still come in queue order, and pages start in queue order.
TEST_F(PagePipelineTest, PagesComeInQueueOrderWhateverOrderTheyEndIn)
{
    addPage(QStringList(20, kLong));
    addPage({QStringLiteral("Second page")});
    addPage({QStringLiteral("Third page")});
    addPage({QStringLiteral("Fourth page")});
    // Pages on an engine at once: from the step before reading to the one
    // after.
    std::atomic<int> busy{0};
    std::atomic<int> mostBusy{0};
    PipelineSettings settings = english(2);
    settings.prepare = [&](const QImage& picture, int ppi, int) {
        const int now = ++busy;
        int most = mostBusy;
        while (now > most && !mostBusy.compare_exchange_weak(most, now)) {
        }
        return PreparedPage{picture, ppi, {}};
    };
    settings.afterRecognition = [&](TTesseractOCR4&, const QImage&, int, int) { --busy; };
    settings.afterRecognitionInQueueOrder = false;
    auto pages = pipeline(settings);
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(record.waitForFinish());

    EXPECT_EQ(record.started, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(record.read, QList<int>({0, 1, 2, 3}));
    ASSERT_EQ(record.texts.size(), 4);
    EXPECT_EQ(record.texts.at(0), QStringList(20, kLong).join(u' '));
    EXPECT_EQ(record.texts.mid(1),
              QStringList({QStringLiteral("Second page"), QStringLiteral("Third page"),
                           QStringLiteral("Fourth page")}));
    EXPECT_EQ(mostBusy, 2);
    EXPECT_TRUE(record.skipped.isEmpty());
    EXPECT_FALSE(record.offThread);
    EXPECT_FALSE(record.previewsNull);
    EXPECT_EQ(record.finished, 1);
    EXPECT_FALSE(record.finishedStopped);
    EXPECT_EQ(pages->ended(), 4);
}

// Each word comes with its box in the loaded picture and its place in the
// text; the page's size and resolution come along.
TEST_F(PagePipelineTest, WordsCarryTheirBoxesAndTheirPlaceInTheText)
{
    addPage({QStringLiteral("Alpha beta"), QStringLiteral("gamma beta")});
    auto pages = pipeline(english(1));
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(record.waitForFinish());
    ASSERT_EQ(record.layouts.size(), 1u);
    const RecognisedLayout& layout = record.layouts.front();
    EXPECT_EQ(layout.pictureSize, QSize(1100, 200));
    EXPECT_EQ(layout.ppi, 300);
    ASSERT_EQ(layout.words.size(), 4u);
    const RecognisedWord& secondBeta = layout.words.at(3);
    EXPECT_EQ(secondBeta.text, QStringLiteral("beta"));
    EXPECT_EQ(secondBeta.line, 1);
    EXPECT_EQ(secondBeta.column, 6);
    // The second line is drawn from y = 100 to 180.
    EXPECT_GT(secondBeta.box.top(), 90);
    EXPECT_LT(secondBeta.box.bottom(), 190);
    EXPECT_GT(secondBeta.confidence, 50.0f);
}

// A page that cannot be loaded (no such file, not a picture) and one the
// preparation step refuses are skipped with a reason; the rest are read.
TEST_F(PagePipelineTest, FailingPagesInTheMiddleAreSkippedWithAReason)
{
    addPage({QStringLiteral("First page")});
    m_pages.push_back(PageSource::file(m_dir.filePath(QStringLiteral("gone.png"))));
    const QString notAPicture = m_dir.filePath(QStringLiteral("empty.png"));
    ASSERT_TRUE(QFile(notAPicture).open(QIODevice::WriteOnly));
    m_pages.push_back(PageSource::file(notAPicture));
    addPage({QStringLiteral("Refused page")});
    addPage({QStringLiteral("Last page")});
    PipelineSettings settings = english(2);
    settings.prepare = [](const QImage& picture, int ppi, int index) {
        if (index == 3)
            throw ScrivoError(QStringLiteral("refused"));
        return PreparedPage{picture, ppi, {}};
    };
    auto pages = pipeline(settings);
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(record.waitForFinish());

    EXPECT_EQ(record.done, QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(record.read, QList<int>({0, 4}));
    EXPECT_EQ(record.texts,
              QStringList({QStringLiteral("First page"), QStringLiteral("Last page")}));
    ASSERT_EQ(record.skipped.size(), 3);
    EXPECT_TRUE(record.skipped.at(0).startsWith(QStringLiteral("1:")))
        << record.skipped.at(0).toStdString();
    EXPECT_GT(record.skipped.at(0).size(), 2);
    EXPECT_TRUE(record.skipped.at(1).startsWith(QStringLiteral("2:")));
    EXPECT_EQ(record.skipped.at(2), QStringLiteral("3:refused"));
}

// The preparation step's picture is what the engine reads, and its mapping
// takes the boxes back to the loaded picture; the renderers' step sees every
// read page in queue order on a worker, while the engine holds the page.
TEST_F(PagePipelineTest, HooksRunOnWorkersAroundTheEngine)
{
    addPage(QStringList(12, kLong));
    addPage({QStringLiteral("Short page")});
    addPage({QStringLiteral("Another short page")});
    PipelineSettings settings = english(3);
    settings.prepare = [](const QImage& picture, int ppi, int) {
        // The engine reads a copy with a white margin of 100 pixels.
        QImage padded(picture.width() + 100, picture.height() + 100, QImage::Format_RGB32);
        padded.fill(Qt::white);
        QPainter painter(&padded);
        painter.drawImage(100, 100, picture);
        painter.end();
        return PreparedPage{padded, ppi,
                            [](const QRect& box) { return box.translated(-100, -100); }};
    };
    std::mutex mutex;
    QList<int> fed;
    bool onUiThread = false;
    bool noPage = false;
    settings.afterRecognition = [&](TTesseractOCR4& engine, const QImage& picture, int, int index) {
        std::lock_guard lock(mutex);
        fed << index;
        onUiThread |= QThread::currentThread() == qApp->thread();
        noPage |= !engine.HasRecognisedPage() || picture.width() < 1200;
    };
    auto pages = pipeline(settings);
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(record.waitForFinish());
    EXPECT_EQ(fed, QList<int>({0, 1, 2}));
    EXPECT_FALSE(onUiThread);
    EXPECT_FALSE(noPage);
    ASSERT_EQ(record.layouts.size(), 3u);
    ASSERT_FALSE(record.layouts.at(1).words.empty());
    // "Short" is drawn at x = 30 in the loaded picture.
    EXPECT_LT(record.layouts.at(1).words.front().box.left(), 60);
    EXPECT_EQ(record.layouts.at(1).pictureSize, QSize(1100, 120));
}

// STOP with long pages in flight: nothing more starts, the page that had
// finished before is still handed over, every page ends once, and the run
// finishes as stopped.
TEST_F(PagePipelineTest, CancelStopsEveryEngineAndHandsOverWhatFinished)
{
    addPage({QStringLiteral("Short first page")});
    for (int i = 0; i < 4; ++i)
        addPage(QStringList(14, kLong));
    auto pages = pipeline(english(2));
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.started.size() == 3; }, 120000));
    pages->cancel();
    ASSERT_TRUE(record.waitForFinish());

    EXPECT_EQ(record.started, QList<int>({0, 1, 2}));
    EXPECT_EQ(record.read.value(0), 0);
    EXPECT_EQ(record.texts.value(0), QStringLiteral("Short first page"));
    EXPECT_FALSE(record.read.contains(2));
    EXPECT_EQ(record.done, QList<int>({0, 1, 2, 3, 4}));
    EXPECT_TRUE(record.stopped.contains(4));
    EXPECT_TRUE(record.skipped.isEmpty());
    EXPECT_TRUE(record.finishedStopped);
    EXPECT_TRUE(pages->cancelled());
}

// A page from memory is read as it is; one engine reads page after page.
TEST_F(PagePipelineTest, PictureInMemoryAndOneEngineForEveryPage)
{
    addPage({QStringLiteral("From a file")});
    test::renderTextImage({QStringLiteral("From memory")}, m_dir.filePath(QStringLiteral("m.png")));
    m_pages.push_back(PageSource::inMemory(QImage(m_dir.filePath(QStringLiteral("m.png"))), 300));
    auto pages = pipeline(english(1));
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(record.waitForFinish());
    EXPECT_EQ(record.texts,
              QStringList({QStringLiteral("From a file"), QStringLiteral("From memory")}));
    EXPECT_EQ(record.maxInFlight, 1);
}

// No engine mode: every page fails with a reason, and the run still ends.
TEST_F(PagePipelineTest, NoEngineFailsEveryPage)
{
    addPage({QStringLiteral("One")});
    addPage({QStringLiteral("Two")});
    PipelineSettings settings = english(2);
    settings.engine.mode.reset();
    auto pages = pipeline(settings);
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(record.waitForFinish());
    EXPECT_EQ(record.skipped,
              QStringList({QStringLiteral("0:Failed!"), QStringLiteral("1:Failed!")}));
}

// Releasing the pipeline with engines running waits for them, and nothing
// is reported from then on.
TEST_F(PagePipelineTest, ReleasingThePipelineCancelsAndWaitsForEveryEngine)
{
    for (int i = 0; i < 3; ++i)
        addPage(QStringList(14, kLong));
    auto pages = pipeline(english(3));
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.started.size() == 3; }, 60000));
    QTest::qWait(200);
    pages.reset();
    QTest::qWait(100);
    EXPECT_TRUE(record.read.isEmpty());
    EXPECT_EQ(record.finished, 0);
}

// A ready engine handed in reads the first page on a worker, where it is
// freed; the workers make no engine of their own for it. One handed to a
// pipeline that never starts is freed all the same (AddressSanitizer).
TEST_F(PagePipelineTest, AGivenEngineReadsOnTheFirstWorker)
{
    addPage({QStringLiteral("Given engine")});
    auto given = std::make_unique<TTesseractOCR4>();
    ASSERT_TRUE(given->Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"),
                                  TOcrEngineMode::oemLSTMOnly));
    const TTesseractOCR4* expected = given.get();
    PipelineSettings settings = english(1);
    std::mutex mutex;
    const TTesseractOCR4* used = nullptr;
    bool onWorker = false;
    settings.afterRecognition = [&](TTesseractOCR4& engine, const QImage&, int, int) {
        std::lock_guard lock(mutex);
        used = &engine;
        onWorker = QThread::currentThread() != qApp->thread();
    };
    auto pages = pipeline(settings);
    Record record(*pages);
    pages->giveEngine(std::move(given));
    pages->start();
    ASSERT_TRUE(record.waitForFinish());
    EXPECT_EQ(record.texts, QStringList{QStringLiteral("Given engine")});
    std::lock_guard lock(mutex);
    EXPECT_EQ(used, expected);
    EXPECT_TRUE(onWorker);

    auto unused = std::make_unique<TTesseractOCR4>();
    auto idle = pipeline(english(1));
    idle->giveEngine(std::move(unused));
    idle.reset();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
} // namespace scrivo
