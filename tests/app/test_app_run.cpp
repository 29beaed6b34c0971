// SPDX-License-Identifier: GPL-3.0-or-later
// Recognition runs through the main window with the real engine.
#include "app/core/settingkeys.h"
#include "app/ui/memoeditor.h"
#include "common/core/error.h"
#include "support/test_support.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QtEndian>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

const QRegularExpression
    kFinished(QStringLiteral("^Finished \\(Elapsed Time: \\d+\\.\\d{3} sec\\)$"));
const QRegularExpression
    kInterrupted(QStringLiteral("^Interrupted by user \\(Elapsed Time: \\d+\\.\\d{3} sec\\)$"));

// A page the engine needs a while for, so that a run can be caught while
// it reads.
QList<TextLine> longPage()
{
    QList<TextLine> page;
    for (int row = 0; row < 45; ++row)
        page.append({QStringLiteral("Line %1 of a long page that keeps the engine busy").arg(row),
                     {40, 20 + row * 44},
                     30});
    return page;
}

} // namespace

TEST_F(WindowTest, WholeRoadFromPictureToText)
{
    window->openPicture(
        renderPicture(file(QStringLiteral("sentence.png")), {1400, 260},
                      {{QStringLiteral("Scrivo reads this sentence"), {60, 80}, 64}}));
    runRecognition();

    EXPECT_TRUE(editorText().simplified().contains(QStringLiteral("reads this sentence")))
        << editorText().toStdString();
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_TRUE(pages()->isTabVisible(1));
    EXPECT_FALSE(toolButton(QStringLiteral("ButtonSave"))->isHidden());
    for (const char* name : {"SaveasText2", "SaveasPDF2", "SaveasDOC2"})
        EXPECT_TRUE(action(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(kFinished.match(window->statusText()).hasMatch())
        << window->statusText().toStdString();
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(child<QProgressBar>(QStringLiteral("ProgressBar1"))->value(), 0);
    // The hand-off bitmap lies in the data folder, the engine's copy matches.
    EXPECT_EQ(QImage(dataFolder() + QStringLiteral("temp.bmp")).size(), QSize(1400, 260));
    EXPECT_EQ(window->EngineInputImage().size(), QSize(1400, 260));

    // The File menu's save command writes the editor's text.
    const QString saved = file(QStringLiteral("out.txt"));
    QTimer::singleShot(0, window.get(), [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(saved);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    action(QStringLiteral("SaveasText2"))->trigger();
    QFile text(saved);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text.readAll()), editorText().trimmed());

    // A second run on another picture replaces the text.
    window->openPicture(renderPicture(file(QStringLiteral("second.png")), {1400, 260},
                                      {{QStringLiteral("Another short line"), {60, 80}, 64}}));
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_TRUE(pages()->isTabVisible(1));
    runRecognition();
    EXPECT_TRUE(editorText().contains(QStringLiteral("Another short line")));
    EXPECT_FALSE(editorText().contains(QStringLiteral("sentence")));

    // "Clear" keeps the text out of sight until the next run.
    window->Clear1Click();
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_FALSE(pages()->isTabVisible(1));
    EXPECT_TRUE(toolButton(QStringLiteral("ButtonSave"))->isHidden());
    EXPECT_FALSE(startButton()->isEnabled());
    EXPECT_EQ(setting(settings::kMultilingual), QStringLiteral("OFF"));
    EXPECT_TRUE(editorText().contains(QStringLiteral("Another short line")));
}

TEST_F(WindowTest, OnlyTheWordsInsideTheSelectionComeBack)
{
    // The picture is handed over at its full size.
    action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->trigger();
    window->openPicture(renderPicture(file(QStringLiteral("wide.png")), {4000, 1000},
                                      {{QStringLiteral("LEFT"), {40, 400}, 110},
                                       {QStringLiteral("INSIDE"), {620, 420}, 120},
                                       {QStringLiteral("FARAWAY"), {2200, 400}, 120},
                                       {QStringLiteral("BOTTOM"), {700, 820}, 110}}));

    // An 800 pixel wide view shows the picture at a fifth of its size.
    const int extra = window->width() - view()->width();
    window->resize(800 + extra, window->height());
    QCoreApplication::processEvents();
    ASSERT_EQ(view()->width(), 800);
    ASSERT_GE(view()->height(), 200);

    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(view(), QPoint(300, 150));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(300, 150));
    ASSERT_EQ(shape()->geometry(), QRect(100, 50, 200, 100));

    runRecognition();
    // The crop (500, 250, 1000, 500) of the picture reached the engine.
    EXPECT_EQ(window->EngineInputImage().size(), QSize(1000, 500));
    const QString text = editorText();
    EXPECT_TRUE(text.contains(QStringLiteral("INSIDE"))) << text.toStdString();
    for (const char* outside : {"LEFT", "FARAWAY", "BOTTOM"})
        EXPECT_FALSE(text.contains(QLatin1String(outside))) << text.toStdString();
    // The frame stays for the next run.
    EXPECT_FALSE(shape()->isHidden());
}

// STOP keeps the user's corrected text; a run that replaces it is one edit
// that Ctrl+Z takes back. Only a finished run counts as the run's own text.
TEST_F(WindowTest, StopKeepsTheEditorsTextAndARunsReplacementCanBeUndone)
{
    auto* editor = child<MemoEditor>(QStringLiteral("Memo1"));
    editor->replaceText(QStringLiteral("earlier page"));
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    editor->setFocus();
    editor->setCursorPosition(0, 12);
    QTest::keyClicks(editor, QStringLiteral(", corrected"));
    ASSERT_EQ(editorText(), QStringLiteral("earlier page, corrected"));

    window->openPicture(renderPicture(file(QStringLiteral("long.png")), {2000, 2000}, longPage()));

    EXPECT_EQ(window->runState().phase, RunPhase::Idle);
    // The typed correction was never saved: Start asks first.
    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesDiscard"));
    startButton()->click();
    EXPECT_EQ(window->runState().phase, RunPhase::Running);
    EXPECT_FALSE(window->runState().batch);
    ASSERT_EQ(startButton()->text(), QStringLiteral("STOP"));
    EXPECT_EQ(window->statusText(), QStringLiteral("Processing..."));
    auto* progress = child<QProgressBar>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return progress->value() > 0 || !window->runState().running(); }, 60000));
    ASSERT_TRUE(window->runState().running()) << "the page was read before STOP";
    startButton()->click();
    EXPECT_EQ(window->runState().phase, RunPhase::Stopping);
    // A second click while the run winds down changes nothing.
    startButton()->click();
    EXPECT_EQ(window->runState().phase, RunPhase::Stopping);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(window->runState().phase, RunPhase::Idle);

    EXPECT_EQ(editorText(), QStringLiteral("earlier page, corrected"));
    EXPECT_TRUE(window->lastRunText().isEmpty());
    EXPECT_TRUE(kInterrupted.match(window->statusText()).hasMatch())
        << window->statusText().toStdString();
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));

    window->openPicture(renderPicture(file(QStringLiteral("short.png")), {1200, 240},
                                      {{QStringLiteral("Fresh start works"), {60, 70}, 64}}));
    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesDiscard"));
    runRecognition();
    EXPECT_FALSE(window->runState().stopping());
    EXPECT_TRUE(editorText().contains(QStringLiteral("Fresh start works")))
        << editorText().toStdString();
    EXPECT_EQ(window->lastRunText(), editorText());
    EXPECT_TRUE(kFinished.match(window->statusText()).hasMatch());

    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorText(), QStringLiteral("earlier page, corrected"));
}

// The run goes before the rest of the window: it is stopped and awaited
// while the editor and the status bar are still there, and no end report
// arrives afterwards (the sanitizers would see one touch the gone window).
TEST_F(WindowTest, ClosingTheWindowDuringARunStopsTheRunFirst)
{
    window->openPicture(renderPicture(file(QStringLiteral("long.png")), {2000, 2000}, longPage()));
    startButton()->click();
    auto* progress = child<QProgressBar>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return progress->value() > 0 || !window->runState().running(); }, 60000));
    ASSERT_TRUE(window->runState().running()) << "the page was read before the window closed";
    window.reset();
    QTest::qWait(200);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, EngineThatDoesNotStartEndsTheRunAsFailed)
{
    QFile::remove(exeDir() + QStringLiteral("/tesseract/tessdata/English.traineddata"));
    createWindow();
    window->openPicture(renderBlock(file(QStringLiteral("a.png")), {100, 80}));
    ModalCloser closer;
    // The work shows before the engine is prepared (its warning comes then).
    QString statusAtWarning;
    Qt::CursorShape cursorAtWarning = Qt::ArrowCursor;
    closer.onBox = [&] {
        statusAtWarning = window->statusText();
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            cursorAtWarning = cursor->shape();
    };
    startButton()->click();
    EXPECT_EQ(statusAtWarning, QStringLiteral("Processing..."));
    EXPECT_EQ(cursorAtWarning, Qt::BusyCursor);
    EXPECT_FALSE(window->runState().running());
    EXPECT_EQ(window->statusText(), QStringLiteral("Failed!"));
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_EQ(closer.texts, QStringList{QStringLiteral("No item selected!")});
    EXPECT_FALSE(pages()->isTabVisible(1));
}

TEST_F(WindowTest, EmptyLanguageFileIsNamedWhenTheRunFails)
{
    const QString model = exeDir() + QStringLiteral("/tesseract/tessdata/English.traineddata");
    QFile::remove(model); // a link to the shipped model, which must stay whole
    ASSERT_TRUE(test::writeFileBytes(model, QByteArray()));
    createWindow();
    window->openPicture(renderBlock(file(QStringLiteral("a.png")), {100, 80}));
    ModalCloser closer;
    startButton()->click();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(window->statusText(), QStringLiteral("Failed!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.texts.isEmpty(); }));
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].contains(model)) << closer.texts[0].toStdString();
}

TEST_F(WindowTest, HandOffFailureLeavesTheWindowIdle)
{
    window->openPicture(renderPicture(file(QStringLiteral("sentence.png")), {900, 200},
                                      {{QStringLiteral("First run"), {40, 60}, 64}}));
    runRecognition();
    ASSERT_TRUE(editorText().contains(QStringLiteral("First run")));

    // A folder where the hand-off bitmap should go cannot be replaced.
    QFile::remove(dataFolder() + QStringLiteral("temp.bmp"));
    ASSERT_TRUE(QDir().mkpath(dataFolder() + QStringLiteral("temp.bmp/blocked")));
    EXPECT_THROW(window->runController().startOrStop(), ScrivoError);
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_FALSE(window->runState().running());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The next click starts (and fails) again rather than stopping anything.
    EXPECT_THROW(window->runController().startOrStop(), ScrivoError);
    EXPECT_TRUE(editorText().contains(QStringLiteral("First run")));
}

// Without a picture there is nothing to hand over: the run says so, rather
// than that the hand-off file cannot be written, and leaves no such file.
TEST_F(WindowTest, RunWithoutAPictureSaysSoAndWritesNothing)
{
    const QString handOff = dataFolder() + QStringLiteral("temp.bmp");
    QFile::remove(handOff);
    ASSERT_TRUE(view()->picture().isNull());
    try {
        window->runController().startOrStop();
        ADD_FAILURE() << "a run without a picture started";
    } catch (const ScrivoError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("There is no picture to read."));
    }
    EXPECT_FALSE(QFile::exists(handOff));
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_FALSE(window->runState().running());
}

TEST_F(WindowTest, SelectionOutsideThePictureIsRefused)
{
    window->openPicture(renderBlock(file(QStringLiteral("tall.png")), {100, 1000}));
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(view()->width() - 60, 10));
    QTest::mouseMove(view(), QPoint(view()->width() - 10, 60));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(view()->width() - 10, 60));
    ASSERT_FALSE(shape()->isHidden());
    EXPECT_THROW(window->runController().startOrStop(), ScrivoError);
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_FALSE(window->runState().running());
}

namespace
{

// German's own letters, which the English model does not know.
const QString kGermanLine = QStringLiteral("Große Straße über Äcker");

// A window whose trained-data folder holds English and German.
class LanguageChoiceTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(
            QFile::link(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/deu.traineddata"),
                        exeDir() + QStringLiteral("/tesseract/tessdata/German.traineddata")));
        createWindow();
    }
    // Picks the language in the drop-down as the user does.
    void choose(const QString& language)
    {
        auto* combo = child<QComboBox>(QStringLiteral("ComboBox1"));
        const int index = combo->findText(language);
        ASSERT_GE(index, 0) << language.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    QString germanPicture()
    {
        return renderPicture(file(QStringLiteral("german.png")), {1400, 260},
                             {{kGermanLine, {60, 80}, 64}});
    }
};

} // namespace

// The engine of every run matches the choices at the click: right after
// start-up, right after a change (its engine still loading) and after a
// change back.
TEST_F(LanguageChoiceTest, EveryRunReadsWithTheLanguageChosenAtTheClick)
{
    choose(QStringLiteral("English"));
    window->openPicture(
        renderPicture(file(QStringLiteral("english.png")), {1400, 260},
                      {{QStringLiteral("Scrivo reads this sentence"), {60, 80}, 64}}));
    runRecognition();
    EXPECT_EQ(editorText().simplified(), QStringLiteral("Scrivo reads this sentence"));

    window->openPicture(germanPicture());
    choose(QStringLiteral("German"));
    runRecognition();
    EXPECT_EQ(editorText().simplified(), kGermanLine);

    choose(QStringLiteral("English"));
    runRecognition();
    EXPECT_NE(editorText().simplified(), kGermanLine);
    EXPECT_TRUE(kFinished.match(window->statusText()).hasMatch());

    // The engine mode is part of the choice too.
    choose(QStringLiteral("German"));
    action(QStringLiteral("LSTM1"))->trigger();
    runRecognition();
    EXPECT_EQ(editorText().simplified(), kGermanLine);
}

// STOP while the engine is still being prepared ends the run at once; the
// engine that arrives later starts nothing and serves the next run.
TEST_F(LanguageChoiceTest, StopWhileTheEngineIsPreparedEndsTheRun)
{
    window->openPicture(germanPicture());
    choose(QStringLiteral("German"));
    startButton()->click();
    ASSERT_EQ(startButton()->text(), QStringLiteral("STOP"));
    EXPECT_EQ(window->statusText(), QStringLiteral("Processing..."));
    startButton()->click();
    ASSERT_TRUE(waitForIdle(0));
    EXPECT_TRUE(kInterrupted.match(window->statusText()).hasMatch())
        << window->statusText().toStdString();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    EXPECT_FALSE(window->runState().running());
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_TRUE(kInterrupted.match(window->statusText()).hasMatch());

    runRecognition();
    EXPECT_EQ(editorText().simplified(), kGermanLine);
}

// "Elapsed Time" is the whole wait from the click, the engine's loading
// included (all languages at once take a while to load).
TEST_F(LanguageChoiceTest, ElapsedTimeCountsFromTheClick)
{
    window->openPicture(germanPicture());
    child<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(true);
    QElapsedTimer clock;
    clock.start();
    runRecognition();
    const qint64 waited = clock.elapsed();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Elapsed Time: (\\d+\\.\\d{3}) sec"))
            .match(window->statusText());
    ASSERT_TRUE(match.hasMatch()) << window->statusText().toStdString();
    const double shown = match.captured(1).toDouble() * 1000.0;
    EXPECT_LE(shown, double(waited) + 1.0);
    EXPECT_GE(shown, double(waited) - 300.0);
}

// Closing the window does not wait for an engine that is still loading.
TEST_F(LanguageChoiceTest, ClosingTheWindowDuringAPreparationDoesNotWaitForIt)
{
    // The start-up preparation has ended; choosing Multilingual starts
    // another, which loads two models.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    child<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(true);
    ASSERT_GT(QThreadPool::globalInstance()->activeThreadCount(), 0);
    window.reset();
    EXPECT_GT(QThreadPool::globalInstance()->activeThreadCount(), 0);
    QThreadPool::globalInstance()->waitForDone();
}

// The hand-off file keeps the picture's own depth: grey stays 8 bits.
TEST_F(WindowTest, HandOffFileOfAGreyPictureIsGrey)
{
    window->openPicture(renderPicture(file(QStringLiteral("grey.png")), {1200, 240},
                                      {{QStringLiteral("Grey pictures stay grey"), {60, 70}, 64}}));
    runRecognition();
    EXPECT_EQ(editorText().simplified(), QStringLiteral("Grey pictures stay grey"));
    QFile handOff(dataFolder() + QStringLiteral("temp.bmp"));
    ASSERT_TRUE(handOff.open(QIODevice::ReadOnly));
    const QByteArray header = handOff.read(30);
    ASSERT_EQ(header.size(), 30);
    EXPECT_EQ(qFromLittleEndian<quint16>(header.constData() + 28), 8);
    handOff.close();
    const QImage written(handOff.fileName());
    EXPECT_TRUE(written.isGrayscale());
    EXPECT_EQ(written.size(), QSize(1200, 240));
    EXPECT_EQ(window->EngineInputImage().format(), QImage::Format_Grayscale8);
}
