// Several pages read at once, each on its own real engine.
#include "common/core/error.h"
#include "ocr/core/parallelpages.h"
#include "ocrtestdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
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

// What a reader reports, in order.
struct Record {
    explicit Record(ParallelPageReader& reader)
    {
        QObject::connect(&reader, &ParallelPageReader::pageStarted, [&](int index) {
            started << index;
            if (QThread::currentThread() != qApp->thread())
                offThread = true;
            // Engines that exist: started and not yet handed over or dropped.
            maxInFlight = std::max(maxInFlight, reader.started() - handedOrDropped());
        });
        QObject::connect(&reader, &ParallelPageReader::pageEnded,
                         [&](int index) { ended << index; });
        QObject::connect(&reader, &ParallelPageReader::pageSkipped,
                         [&](int index, const QString& reason) {
                             skipped << QString::number(index) + u':' + reason;
                         });
        QObject::connect(&reader, &ParallelPageReader::pageRead,
                         [&](int index, TTesseractOCR4& engine) {
                             read << index;
                             texts << engine.UTF8Text().simplified();
                             if (!engine.HasRecognisedPage())
                                 offThread = true;
                         });
        QObject::connect(&reader, &ParallelPageReader::finished, [&] { ++finished; });
    }
    int handedOrDropped() const { return int(read.size() + skipped.size()); }
    bool waitForFinish() const
    {
        return QTest::qWaitFor([this] { return finished > 0; }, 120000);
    }

    QList<int> started;
    QList<int> ended;
    QList<int> read;
    QStringList texts;
    QStringList skipped;
    int finished = 0;
    int maxInFlight = 0;
    bool offThread = false;
};

class ParallelPagesTest : public ::testing::Test
{
protected:
    // One picture per page, each line of a page's text on a line of its own.
    void addPage(const QStringList& lines)
    {
        const QString path = m_dir.filePath(QStringLiteral("page%1.png").arg(m_pages.size()));
        test::renderTextImage(lines, path);
        m_pages << path;
    }
    PageEngineSettings english() const
    {
        return {test::shippedTessdata() + u'/', QStringLiteral("English"),
                TOcrEngineMode::oemLSTMOnly, TessPageSegMode::PSM_AUTO_OSD};
    }
    // A page that cannot be decoded gives a null picture.
    std::unique_ptr<ParallelPageReader> reader(int limit, QList<int> broken = {})
    {
        return std::make_unique<ParallelPageReader>(
            int(m_pages.size()), english(), limit, [this, broken](int index) {
                if (broken.contains(index))
                    throw ScrivoError(QStringLiteral("cannot open page %1").arg(index));
                return PagePicture{QImage(m_pages.at(index)), 0};
            });
    }

    QTemporaryDir m_dir;
    QStringList m_pages;
};

const QString kLong = QStringLiteral("Pack my box with five dozen liquor jugs");

// The first page is long and the second short, so the second ends first;
// the texts still come in queue order, and never more than two engines live.
TEST_F(ParallelPagesTest, PagesComeInQueueOrderWhateverOrderTheyEndIn)
{
    addPage(QStringList(20, kLong));
    addPage({QStringLiteral("Second page")});
    addPage({QStringLiteral("Third page")});
    addPage({QStringLiteral("Fourth page")});
    auto pages = reader(2);
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(record.waitForFinish());

    EXPECT_EQ(record.started, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(record.ended.size(), 4);
    EXPECT_EQ(record.ended.first(), 1) << "the short page should end first";
    EXPECT_EQ(record.read, QList<int>({0, 1, 2, 3}));
    ASSERT_EQ(record.texts.size(), 4);
    EXPECT_EQ(record.texts.at(0), QStringList(20, kLong).join(u' '));
    EXPECT_EQ(record.texts.mid(1),
              QStringList({QStringLiteral("Second page"), QStringLiteral("Third page"),
                           QStringLiteral("Fourth page")}));
    EXPECT_LE(record.maxInFlight, 2);
    EXPECT_TRUE(record.skipped.isEmpty());
    EXPECT_FALSE(record.offThread);
    EXPECT_EQ(record.finished, 1);
    EXPECT_EQ(pages->ended(), 4);
}

// A page that cannot be readied and one the engine cannot read are skipped
// with a note; the pages around them are read.
TEST_F(ParallelPagesTest, FailingPagesInTheMiddleAreSkippedWithANote)
{
    addPage({QStringLiteral("First page")});
    addPage({QStringLiteral("Never opened")});
    const QString notAPicture = m_dir.filePath(QStringLiteral("page2.png"));
    ASSERT_TRUE(QFile(notAPicture).open(QIODevice::WriteOnly));
    m_pages << notAPicture;
    addPage({QStringLiteral("Last page")});
    auto pages = reader(2, {1});
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(record.waitForFinish());

    EXPECT_EQ(record.read, QList<int>({0, 3}));
    EXPECT_EQ(record.texts,
              QStringList({QStringLiteral("First page"), QStringLiteral("Last page")}));
    EXPECT_EQ(record.skipped,
              QStringList({QStringLiteral("1:cannot open page 1"), QStringLiteral("2:Failed!")}));
    EXPECT_EQ(pages->ended(), 4);
}

// STOP with two long pages in flight: nothing more starts, the page that
// had finished before is still handed over, and the run finishes.
TEST_F(ParallelPagesTest, CancelStopsEveryEngineAndHandsOverWhatFinished)
{
    addPage({QStringLiteral("Short first page")});
    for (int i = 0; i < 4; ++i)
        addPage(QStringList(14, kLong));
    auto pages = reader(2);
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.started.size() == 3; }, 120000));
    pages->cancel();
    ASSERT_TRUE(record.waitForFinish());

    EXPECT_EQ(record.started, QList<int>({0, 1, 2}));
    EXPECT_EQ(record.read.value(0), 0);
    EXPECT_EQ(record.texts.value(0), QStringLiteral("Short first page"));
    // Page 1 may have finished before the cancel reached it; page 2 had just
    // started and cannot have.
    EXPECT_FALSE(record.read.contains(2));
    EXPECT_TRUE(record.skipped.isEmpty());
    EXPECT_TRUE(pages->cancelled());
}

// Releasing the reader with engines running waits for them, and nothing is
// reported from then on.
TEST_F(ParallelPagesTest, ReleasingTheReaderCancelsAndWaitsForEveryEngine)
{
    for (int i = 0; i < 3; ++i)
        addPage(QStringList(14, kLong));
    auto pages = reader(3);
    Record record(*pages);
    pages->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.started.size() == 3; }, 60000));
    QTest::qWait(200);
    pages.reset();
    QTest::qWait(100);
    EXPECT_TRUE(record.read.isEmpty());
    EXPECT_EQ(record.finished, 0);
}

} // namespace
} // namespace scrivo
