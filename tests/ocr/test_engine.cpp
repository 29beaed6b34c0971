// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/error.h"
#include "ocr/core/enginesetup.h"
#include "ocrtestdata.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <latch>
#include <set>
#include <thread>

namespace scrivo
{
namespace
{

// The sentence drawn into most test pictures; results are compared after simplified(), so the
// engine's line breaks and repeated spaces do not matter.
const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog");

// Everything the engine reports, and on which thread.
struct Reports {
    // Replaces the engine's three handlers with lambdas that capture this, so the Reports must
    // outlive every run of that engine; attaching a second Reports replaces the first one's
    // handlers.
    void attach(TTesseractOCR4& engine)
    {
        engine.OnRecognizeBegin = [this](TTesseractOCR4& sender) {
            note(QStringLiteral("begin"));
            busyAtBegin = sender.Busy();
        };
        // Each report appends its percent; with cancelOnProgress set, cancel is requested on the
        // very first report. Because the percent is appended before the size check,
        // onFirstProgress runs only when progress holds one entry, that is on the first report.
        engine.OnRecognizeProgress = [this](TTesseractOCR4& sender, int percent, bool& cancel) {
            note(QStringLiteral("progress"));
            progress += percent;
            if (cancelOnProgress)
                cancel = true;
            if (onFirstProgress && progress.size() == 1)
                onFirstProgress(sender);
        };
        // The text is read inside the end handler, so it is what UTF8Text gave at the moment the
        // run ended, before any later call changes it.
        engine.OnRecognizeEnd = [this](TTesseractOCR4& sender, bool wasCanceled) {
            note(QStringLiteral("end"));
            canceled = wasCanceled;
            text = sender.UTF8Text();
            busyAtEnd = sender.Busy();
        };
    }
    // Records the calling thread on every report, but appends to order only when the name differs
    // from the last entry, so a run of progress reports folds into one "progress"; begins and ends
    // count every call.
    void note(const QString& what)
    {
        threads.insert(std::this_thread::get_id());
        if (order.isEmpty() || order.last() != what)
            order += what;
        if (what == QStringLiteral("end"))
            ++ends;
        if (what == QStringLiteral("begin"))
            ++begins;
    }
    QStringList order; // consecutive repeats folded
    std::set<std::thread::id> threads;
    QList<int> progress;
    int begins = 0;
    int ends = 0;
    // busyAtBegin starts false and busyAtEnd starts true, the opposite of a normal run, so the
    // checks on them pass only once the begin and end handlers have really run.
    bool busyAtBegin = false;
    bool busyAtEnd = true;
    bool canceled = false;
    bool cancelOnProgress = false;
    // Called on the reading thread from inside the first progress report, with the engine that
    // reported.
    std::function<void(TTesseractOCR4&)> onFirstProgress;
    QString text;
};

// Holds each engine in its first progress report until the test has done
// what it does while they are all in the middle of their pages.
struct MidPage {
    // reached counts down once per held engine, so waiting on it returns only when every engine is
    // inside its first progress report.
    explicit MidPage(std::ptrdiff_t engines) : reached(engines) {}
    // Overwrites reports.onFirstProgress, so it must come after any other setting of that hook;
    // the lambda captures this, so the MidPage must outlive the runs.
    void hold(Reports& reports)
    {
        // Blocks the reading thread inside its report until the test counts released down; if the
        // test never does, the reader never returns and join waits forever.
        reports.onFirstProgress = [this](TTesseractOCR4&) {
            reached.count_down();
            released.wait();
        };
    }
    std::latch reached;
    // A count of one, so a single count_down releases every held engine at once.
    std::latch released{1};
};

// Each test gets its own QTemporaryDir, removed with the fixture, so pictures and data folders
// from one test never reach another.
class EngineTest : public ::testing::Test
{
protected:
    // Renders the lines into a picture in the test's folder and returns its path; reusing a name
    // overwrites the earlier picture, so tests that need two pages at once pass distinct names.
    QString image(const QStringList& lines, const QString& name = QStringLiteral("page.png"))
    {
        const QString path = m_dir.filePath(name);
        test::renderTextImage(lines, path);
        return path;
    }

    // An engine on the shipped English data, with the sentence as its image.
    std::unique_ptr<TTesseractOCR4> englishEngine(TOcrEngineMode mode = TOcrEngineMode::oemLSTMOnly)
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value; a failed setup is recorded and the engine is still returned.
        auto engine = std::make_unique<TTesseractOCR4>();
        EXPECT_TRUE(
            engine->Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"), mode));
        EXPECT_TRUE(engine->SetImage(image({kSentence})));
        return engine;
    }

    QTemporaryDir m_dir;
};

// menuIndex is the position of the checked menu item; value is the number the engine reports back
// for it.
struct ModeCase {
    int menuIndex;
    int value;
};

class EngineModeTest : public EngineTest, public ::testing::WithParamInterface<ModeCase>
{
};

// Every item of the "OCR Engine" menu starts the engine on the shipped
// English data and reads the sentence.
TEST_P(EngineModeTest, ReadsTheSentenceWithTheShippedEnglishData)
{
    // Exactly one of the four items is checked; the cases map item 0 to engine mode 3, item 1 to
    // 0, item 2 to 1 and item 3 to 2.
    std::array<bool, 4> checked{};
    checked[GetParam().menuIndex] = true;
    test::MemorySettings settings;
    LanguageCatalogue catalogue(settings, test::shippedTessdata());
    const LanguageList list = catalogue.refresh();
    // The shipped folder must install English as its only language, so the selected index can only
    // name English.
    ASSERT_EQ(catalogue.InstalledLanguages(), QStringList(QStringLiteral("English")));

    std::unique_ptr<TTesseractOCR4> engine;
    QStringList warnings;
    // The language choice is passed as false with the selected index; every warning text is
    // collected by the callback, which ignores its first string.
    const bool ready = prepareEngine(
        engine, catalogue, {false, list.selectedIndex}, FirstCheckedEngineMode(checked),
        [&](const QString&, const QString& text) { warnings += text; });

    ASSERT_TRUE(ready);
    // EngineReady is a flag that prepareEngine sets; a later test sets it true beforehand to see
    // it cleared on failure.
    EXPECT_TRUE(EngineReady);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(engine->DataPath(), test::shippedTessdata() + u'/');
    EXPECT_EQ(engine->EngineMode(), GetParam().value);
    ASSERT_TRUE(engine->SetImage(image({kSentence})));
    // Checks the first page-mode item, which the PageModeTest cases show becomes mode 6.
    engine->SetPageSegMode(*FirstCheckedPageSegMode({true, false, false}));
    engine->Recognize();
    EXPECT_EQ(engine->UTF8Text().simplified(), kSentence);
}

INSTANTIATE_TEST_SUITE_P(Menu, EngineModeTest,
                         ::testing::Values(ModeCase{0, 3}, ModeCase{1, 0}, ModeCase{2, 1},
                                           ModeCase{3, 2}));

class PageModeTest : public EngineTest, public ::testing::WithParamInterface<ModeCase>
{
};

// Each "OCR Mode" item reaches the engine as its own number; the layout modes
// find the orientation data shipped beside English.
TEST_P(PageModeTest, SetsTheEnginePageModeAndReads)
{
    std::array<bool, 3> checked{};
    checked[GetParam().menuIndex] = true;
    // Checks the third engine item, which the EngineModeTest cases map to mode 1, as the next line
    // confirms.
    auto engine = englishEngine(*FirstCheckedEngineMode({false, false, true, false}));
    EXPECT_EQ(engine->EngineMode(), 1);

    engine->SetPageSegMode(*FirstCheckedPageSegMode(checked));
    EXPECT_EQ(engine->PageSegMode(), GetParam().value);
    engine->Recognize();
    EXPECT_EQ(engine->UTF8Text().simplified(), kSentence);
}

// Item 0 gives page mode 6, item 1 gives 1 and item 2 gives 12.
INSTANTIATE_TEST_SUITE_P(Menu, PageModeTest,
                         ::testing::Values(ModeCase{0, 6}, ModeCase{1, 1}, ModeCase{2, 12}));

TEST(MenuOrderTest, NothingCheckedGivesNoMode)
{
    EXPECT_FALSE(FirstCheckedEngineMode({}).has_value());
    EXPECT_FALSE(FirstCheckedPageSegMode({}).has_value());
    // Items 1 and 2 are both checked and item 1's mode comes back, so the first checked item wins.
    EXPECT_EQ(FirstCheckedEngineMode({false, true, true, false}), TOcrEngineMode::oemTesseractOnly);
}

// An engine made on one thread reads on another, and reports there.
TEST_F(EngineTest, RecognitionReportsOnTheThreadThatRunsIt)
{
    auto engine = englishEngine();
    Reports reports;
    reports.attach(*engine);

    std::thread::id reader;
    // The engine was made and given its image on the test thread; Recognize runs here and join
    // waits for the whole run before the reports are read.
    std::thread([&] {
        reader = std::this_thread::get_id();
        engine->Recognize();
    }).join();

    EXPECT_EQ(reports.order, QStringList({QStringLiteral("begin"), QStringLiteral("progress"),
                                          QStringLiteral("end")}));
    // Every report came from the reading thread and none from the test thread.
    EXPECT_EQ(reports.threads, std::set{reader});
    EXPECT_TRUE(reports.busyAtBegin);
    EXPECT_FALSE(reports.busyAtEnd);
    EXPECT_FALSE(reports.canceled);
    EXPECT_EQ(reports.text.simplified(), kSentence);
    // The percents never go down and stay within 0 to 100, and Progress() afterwards equals the
    // last reported value.
    EXPECT_TRUE(std::is_sorted(reports.progress.begin(), reports.progress.end()));
    EXPECT_GE(reports.progress.first(), 0);
    EXPECT_LE(reports.progress.last(), 100);
    EXPECT_EQ(engine->Progress(), reports.progress.last());
}

// Asked again from its own report, a busy engine neither starts over nor
// takes another page.
TEST_F(EngineTest, RecognizeWhileBusyIsIgnored)
{
    auto engine = englishEngine();
    Reports reports;
    reports.attach(*engine);
    // Starts true so the check below fails unless the nested SetImage really returned false.
    bool imageTaken = true;
    // Both calls happen inside a running recognition; the checks expect the nested Recognize to
    // add no begin or end and the new page to be refused, leaving the sentence as the text.
    reports.onFirstProgress = [&](TTesseractOCR4& sender) {
        sender.Recognize();
        imageTaken =
            sender.SetImage(image({QStringLiteral("Another page")}, QStringLiteral("other.png")));
    };

    engine->Recognize();

    EXPECT_FALSE(imageTaken);
    EXPECT_EQ(reports.begins, 1);
    EXPECT_EQ(reports.ends, 1);
    EXPECT_EQ(reports.text.simplified(), kSentence);
}

struct CancelCase {
    const char* name;
    bool byProgressHandler;
};

class CancelTest : public EngineTest, public ::testing::WithParamInterface<CancelCase>
{
};

// CancelRecognize comes from another thread while the engine reads.
TEST_P(CancelTest, CancelledRunEndsWithoutTextAndTheNextRunReads)
{
    auto engine = englishEngine();
    Reports reports;
    // With byProgressHandler the handler cancels on the first report; otherwise the reader is held
    // mid-page and CancelRecognize comes from the test thread.
    reports.cancelOnProgress = GetParam().byProgressHandler;
    reports.attach(*engine);
    MidPage midPage(1);
    if (!GetParam().byProgressHandler)
        midPage.hold(reports);

    std::thread reader([&] { engine->Recognize(); });
    // Cancels only once the reader is inside its first report, so the request lands during a run;
    // a cancel made while idle is ignored, as a later test shows.
    if (!GetParam().byProgressHandler) {
        midPage.reached.wait();
        engine->CancelRecognize();
        midPage.released.count_down();
    }
    reader.join();
    EXPECT_EQ(reports.ends, 1);
    EXPECT_TRUE(reports.canceled);
    // A cancelled run is not a failure, and leaves no text in the end report or on the engine.
    EXPECT_FALSE(engine->Failed());
    EXPECT_TRUE(reports.text.isEmpty());
    EXPECT_TRUE(engine->UTF8Text().isEmpty());

    // The flag is cleared by the next start.
    Reports again;
    // A fresh Reports replaces the handlers, so the counts below cover only the second run.
    again.attach(*engine);
    engine->Recognize();
    EXPECT_EQ(again.ends, 1);
    EXPECT_FALSE(again.canceled);
    EXPECT_EQ(again.text.simplified(), kSentence);
}

// The name lambda makes each case's name the test's suffix, CancelRecognize or ProgressHandler.
INSTANTIATE_TEST_SUITE_P(Ways, CancelTest,
                         ::testing::Values(CancelCase{"CancelRecognize", false},
                                           CancelCase{"ProgressHandler", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine refuses pages wider than 32767 pixels inside recognition: a
// failure, told apart from a cancel and from a page that holds no text.
TEST_F(EngineTest, AnEngineErrorIsReportedAsAFailure)
{
    auto engine = englishEngine();
    Reports reports;
    reports.attach(*engine);
    engine->Recognize();
    EXPECT_FALSE(engine->Failed());

    // 33000 pixels is past the 32767 limit named above; eight rows keep the file small.
    QImage strip(33000, 8, QImage::Format_RGB32);
    strip.fill(Qt::white);
    const QString path = m_dir.filePath(QStringLiteral("strip.bmp"));
    ASSERT_TRUE(strip.save(path));
    ASSERT_TRUE(engine->SetImage(path));
    engine->Recognize();
    EXPECT_TRUE(engine->Failed());
    // The failure must not be reported as a cancel.
    EXPECT_FALSE(reports.canceled);
    EXPECT_TRUE(engine->UTF8Text().isEmpty());

    // A page of one empty line holds no text; reading it leaves Failed false, so Failed follows
    // only the latest run and an empty result alone is not a failure.
    ASSERT_TRUE(engine->SetImage(image({QString()}, QStringLiteral("blank.png"))));
    engine->Recognize();
    EXPECT_FALSE(engine->Failed());
}

TEST_F(EngineTest, CancelWhenIdleDoesNotCancelTheNextRun)
{
    auto engine = englishEngine();
    // Cancelled while idle; the next run must still finish and read the sentence, so the request
    // is not stored for later.
    engine->CancelRecognize();
    Reports reports;
    reports.attach(*engine);
    engine->Recognize();
    EXPECT_FALSE(reports.canceled);
    EXPECT_EQ(reports.text.simplified(), kSentence);
}

// Two engines read at once; cancelling one leaves the other's run and text
// untouched.
TEST_F(EngineTest, CancellingOneEngineLeavesTheOtherReading)
{
    // Twelve copies of the sentence; the reading engine's text must equal them joined by single
    // spaces after simplified().
    const QStringList lines(12, kSentence);
    auto stopped = englishEngine();
    auto reading = englishEngine();
    ASSERT_TRUE(stopped->SetImage(image(lines, QStringLiteral("stopped.png"))));
    ASSERT_TRUE(reading->SetImage(image(lines, QStringLiteral("reading.png"))));
    Reports stoppedReports;
    Reports readingReports;
    stoppedReports.attach(*stopped);
    readingReports.attach(*reading);
    // Both engines count down the same latch, so reached.wait returns only when both are held
    // mid-page, and one count_down releases both.
    MidPage midPage(2);
    midPage.hold(stoppedReports);
    midPage.hold(readingReports);

    std::thread stopping([&] { stopped->Recognize(); });
    std::thread going([&] { reading->Recognize(); });
    midPage.reached.wait();
    // Both are busy while held, so the two runs really overlap when one is cancelled.
    EXPECT_TRUE(stopped->Busy());
    EXPECT_TRUE(reading->Busy());
    stopped->CancelRecognize();
    midPage.released.count_down();
    stopping.join();
    going.join();

    EXPECT_EQ(stoppedReports.ends, 1);
    EXPECT_TRUE(stoppedReports.canceled);
    EXPECT_TRUE(stoppedReports.text.isEmpty());
    EXPECT_FALSE(readingReports.canceled);
    EXPECT_FALSE(reading->Failed());
    EXPECT_EQ(readingReports.text.simplified(), QStringList(lines).join(u' '));
}

// A failed start leaves an engine that answers every later call calmly.
TEST_F(EngineTest, InitialisationFailsWithoutUsableTrainedData)
{
    struct Case {
        QString dataPath;
        QString language;
    };
    const QString shipped = test::shippedTessdata() + u'/';
    // An unknown language, no language at all and a data folder that does not exist each make
    // Initialize fail.
    const Case cases[] = {
        {shipped, QStringLiteral("Klingon")},
        {shipped, QString()}, // nothing selected: the engine would load no language
        {m_dir.filePath(QStringLiteral("nowhere/")), QStringLiteral("English")},
    };
    const QString page = image({kSentence});
    // After the failed start every later call returns quietly: SetImage still answers true yet
    // keeps no source image, and Recognize still sends one end report with empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString() + " in " + c.dataPath.toStdString());
        TTesseractOCR4 engine;
        Reports reports;
        reports.attach(engine);
        EXPECT_FALSE(engine.Initialize(c.dataPath, c.language, TOcrEngineMode::oemDefault));
        EXPECT_TRUE(engine.SetImage(page));
        EXPECT_TRUE(engine.GetSourceImageBMP().isNull());
        engine.SetRectangle(0, 0, 10, 10);
        engine.SetPageSegMode(TessPageSegMode::PSM_AUTO_OSD);
        engine.Recognize();
        EXPECT_EQ(reports.ends, 1);
        EXPECT_TRUE(engine.UTF8Text().isEmpty());
    }
}

// The engine only prints why it failed; the binding names the language file
// that is at fault, so that the window can tell the user how to mend it.
TEST_F(EngineTest, DamagedLanguageFileIsNamedAsTheReason)
{
    struct Case {
        const char* name;
        QByteArray english; // content of English.traineddata
        QString language;
        bool named;
    };
    // Each case rewrites English.traineddata before initialising; named says whether the reason
    // must contain that file's path. A file that exists but does not load is named, even beside a
    // missing language; a missing language alone does not name the English file.
    const Case cases[] = {
        {"empty", "", QStringLiteral("English"), true},
        {"garbage", QByteArray(4096, 'x'), QStringLiteral("English"), true},
        {"emptyBesideAMissingOne", "", QStringLiteral("Klingon+English"), true},
        {"missingOnly", "", QStringLiteral("Klingon"), false},
    };
    const QString folder = m_dir.filePath(QStringLiteral("tessdata/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder + QStringLiteral("English.traineddata"));
        // Truncate empties what the previous case wrote, so the empty cases really start from zero
        // bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.english);
        file.close();
        TTesseractOCR4 engine;
        EXPECT_FALSE(engine.Initialize(folder, c.language, TOcrEngineMode::oemDefault));
        const QString reason = engine.InitFailureReason();
        EXPECT_EQ(reason.contains(file.fileName()), c.named) << reason.toStdString();
    }
}

TEST_F(EngineTest, PreparationWarnsFirstAndReportsTheEngineNotReady)
{
    const QString tessdata = m_dir.filePath(QStringLiteral("tessdata"));
    QDir().mkpath(tessdata);
    ASSERT_TRUE(QFile::copy(test::shippedTessdata() + QStringLiteral("/osd.traineddata"),
                            tessdata + QStringLiteral("/osd.traineddata")));
    // An empty Klingon file exists only for the refresh, so the catalogue lists and selects it;
    // removing it before preparation leaves the selection naming a file that is gone.
    QFile stub(tessdata + QStringLiteral("/Klingon.traineddata"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.close();
    test::MemorySettings settings;
    LanguageCatalogue catalogue(settings, tessdata);
    const int selected = catalogue.refresh().selectedIndex;
    QFile::remove(stub.fileName());
    // Set true first so the check below proves prepareEngine cleared it.
    EngineReady = true;

    std::unique_ptr<TTesseractOCR4> engine;
    QStringList warnings;
    EXPECT_FALSE(prepareEngine(engine, catalogue, {false, selected}, TOcrEngineMode::oemDefault,
                               [&](const QString&, const QString& text) { warnings += text; }));
    EXPECT_FALSE(EngineReady);
    // Even on failure prepareEngine leaves an engine in the pointer, and the only warning is the
    // missing-file message.
    ASSERT_TRUE(engine);
    EXPECT_EQ(warnings, QStringList(QStringLiteral(
                            "Trained data file is missing!\n\nPlease reinstall the software.")));
}

TEST_F(EngineTest, SetImageRejectsUnreadableFiles)
{
    QFile garbage(m_dir.filePath(QStringLiteral("garbage.png")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Starts with the PNG file signature but holds no picture after it, so the file looks like a
    // PNG only by its start.
    garbage.write("\x89PNG\r\n\x1a\n this is not a picture");
    garbage.close();
    QFile empty(m_dir.filePath(QStringLiteral("empty.bmp")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    TTesseractOCR4 engine;
    // A false PNG, a zero-byte BMP and a path with no file: each is refused and leaves no source
    // image.
    for (const QString& path :
         {garbage.fileName(), empty.fileName(), m_dir.filePath(QStringLiteral("missing.bmp"))}) {
        EXPECT_FALSE(engine.SetImage(path)) << path.toStdString();
        EXPECT_TRUE(engine.GetSourceImageBMP().isNull());
    }
}

TEST_F(EngineTest, SourceImageComesBackAsABitmapOfTheSameSize)
{
    // A BMP and a PNG each come back the size of the file's picture, white at the top-left corner.
    for (const QString& name : {QStringLiteral("page.bmp"), QStringLiteral("page.png")}) {
        const QString path = image({kSentence}, name);
        const QSize size = QImage(path).size();
        auto engine = englishEngine();
        ASSERT_TRUE(engine->SetImage(path));
        const QImage source = engine->GetSourceImageBMP();
        EXPECT_EQ(source.size(), size) << name.toStdString();
        EXPECT_EQ(source.pixelColor(0, 0), QColor(Qt::white));
    }
}

TEST_F(EngineTest, KeepsLineFeedsAndReadsOnlyTheRectangle)
{
    auto engine = englishEngine();
    const QString path = image({QStringLiteral("First line of text"), kSentence});
    ASSERT_TRUE(engine->SetImage(path));
    const QImage source = engine->GetSourceImageBMP();

    engine->Recognize();
    // trimmed drops only outer whitespace, so the line feed between the two lines is checked, and
    // no carriage return may appear anywhere.
    EXPECT_EQ(engine->UTF8Text().trimmed(), QStringLiteral("First line of text\n") + kSentence);
    EXPECT_FALSE(engine->UTF8Text().contains(u'\r'));

    // Starting at half the picture's height, the rectangle takes in only the lower line, so the
    // next run reads the sentence alone.
    engine->SetRectangle(0, source.height() / 2, source.width(), source.height());
    engine->Recognize();
    EXPECT_EQ(engine->UTF8Text().simplified(), kSentence);
}

TEST_F(EngineTest, AFailingHandlerStillEndsTheRun)
{
    auto engine = englishEngine();
    Reports reports;
    reports.attach(*engine);
    // Overrides only the begin handler set by attach; progress and end still go to reports.
    engine->OnRecognizeBegin = [](TTesseractOCR4&) {
        throw ScrivoError(QStringLiteral("handler failed"));
    };
    // The exception from the begin handler reaches the caller, yet afterwards the engine is not
    // busy, one end report was sent and its text shows the page was still read.
    EXPECT_THROW(engine->Recognize(), ScrivoError);
    EXPECT_FALSE(engine->Busy());
    EXPECT_EQ(reports.ends, 1);
    EXPECT_EQ(reports.text.simplified(), kSentence);
}

// All installed languages at once; the orientation data in the same folder
// is not one of them.
TEST_F(EngineTest, MultilingualReadsWithAllInstalledLanguages)
{
    const QString tessdata = m_dir.filePath(QStringLiteral("tessdata"));
    QDir().mkpath(tessdata);
    // English and osd come from the shipped folder, German and French from the system one, linked
    // into the test folder under these names.
    const QMap<QString, QString> sources = {
        {QStringLiteral("English"), test::shippedTessdata() + QStringLiteral("/English")},
        {QStringLiteral("osd"), test::shippedTessdata() + QStringLiteral("/osd")},
        {QStringLiteral("German"), test::systemTessdata() + QStringLiteral("/deu")},
        {QStringLiteral("French"), test::systemTessdata() + QStringLiteral("/fra")},
    };
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        ASSERT_TRUE(QFile::link(it.value() + QStringLiteral(".traineddata"),
                                tessdata + u'/' + it.key() + QStringLiteral(".traineddata")));
    }
    test::MemorySettings settings;
    LanguageCatalogue catalogue(settings, tessdata);
    const int selected = catalogue.refresh().selectedIndex;
    // The multilingual string joins the three languages with '+' in alphabetical order and leaves
    // osd out.
    EXPECT_EQ(catalogue.BuildLanguageString(true, selected),
              QStringLiteral("English+French+German"));

    std::unique_ptr<TTesseractOCR4> engine;
    // true asks for all installed languages rather than the selected one.
    ASSERT_TRUE(prepareEngine(engine, catalogue, {true, selected}, TOcrEngineMode::oemDefault,
                              [](const QString&, const QString&) {}));
    ASSERT_TRUE(engine->SetImage(image({kSentence})));
    engine->Recognize();
    EXPECT_EQ(engine->UTF8Text().simplified(), kSentence);
}

} // namespace
} // namespace scrivo

namespace scrivo
{
namespace
{

class ForgetPageTest : public EngineTest, public ::testing::WithParamInterface<TOcrEngineMode>
{
};

// An engine that read a page and forgot it reads the next page as a fresh
// engine does: for the legacy engine that includes what it adapted to.
TEST_P(ForgetPageTest, AReusedEngineReadsTheNextPageAsAFreshOne)
{
    // Six copies of the sentence make the first page; the second holds two other sentences, so
    // anything kept from the first page could change how the second is read.
    const QString first = image(QStringList(6, kSentence), QStringLiteral("first.png"));
    const QString second = image({QStringLiteral("Sphinx of black quartz, judge my vow"),
                                  QStringLiteral("The five boxing wizards jump quickly")},
                                 QStringLiteral("second.png"));
    auto reused = englishEngine(GetParam());
    ASSERT_TRUE(reused->SetImage(first));
    reused->Recognize();
    ASSERT_FALSE(reused->UTF8Text().isEmpty());
    // ForgetPage succeeds and clears the text, the recognised-page state and the source image.
    ASSERT_TRUE(reused->ForgetPage());
    EXPECT_TRUE(reused->UTF8Text().isEmpty());
    EXPECT_FALSE(reused->HasRecognisedPage());
    EXPECT_TRUE(reused->GetSourceImageBMP().isNull());

    auto fresh = englishEngine(GetParam());
    // Both engines read the same second page; equal text below is the proof that forgetting left
    // nothing behind.
    for (TTesseractOCR4* engine : {reused.get(), fresh.get()}) {
        ASSERT_TRUE(engine->SetImage(second));
        engine->Recognize();
    }
    EXPECT_FALSE(fresh->UTF8Text().isEmpty());
    EXPECT_EQ(reused->UTF8Text(), fresh->UTF8Text());
}

// The check runs for the LSTM-only, legacy-only and combined engine modes.
INSTANTIATE_TEST_SUITE_P(Modes, ForgetPageTest,
                         ::testing::Values(TOcrEngineMode::oemLSTMOnly,
                                           TOcrEngineMode::oemTesseractOnly,
                                           TOcrEngineMode::oemTesseractLSTMCombined));

} // namespace
} // namespace scrivo
