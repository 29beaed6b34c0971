// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's run of one picture goes the batch's road: a page
// pipeline of one page, with the real engine.
#include "app/core/settingkeys.h"
#include "image/core/handoffpicture.h"
#include "ocr/core/engine.h"
#include "support/test_support.h"
#include "text/pdftext.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

const QStringList kLines = {QStringLiteral("The quick brown fox jumps over the lazy dog"),
                            QStringLiteral("Pack my box with five dozen liquor jugs"),
                            QStringLiteral("How vexingly quick daft zebras jump"),
                            QStringLiteral("Sphinx of black quartz judge my vow")};

// Lines of 40 px text turned by degrees about the picture's centre, as a
// page fed askew into a scanner.
QString renderTurnedPage(const QString& path, double degrees)
{
    QImage page(1800, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(900, 600);
    painter.rotate(degrees);
    painter.translate(-900, -600);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < kLines.size(); ++i)
        painter.drawText(QPoint(200, 420 + i * 90), kLines.at(i));
    painter.end();
    EXPECT_TRUE(page.save(path));
    return path;
}

// How many of the lines' words the text holds.
int wordsFound(const QString& text)
{
    const QString simple = text.simplified();
    int found = 0;
    for (const QString& line : kLines)
        for (const QString& word : line.split(u' '))
            found += simple.contains(word) ? 1 : 0;
    return found;
}

// The text without blanks: Poppler splits a tilted line's words where it
// likes, and spaces narrow gaps as it likes.
QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

int wordCount()
{
    int count = 0;
    for (const QString& line : kLines)
        count += int(line.split(u' ').size());
    return count;
}

// The bytes of the one picture of a PDF page as stored (pdfimages -j writes
// a DCT stream's bytes as they are); empty when it is not a JPEG.
QByteArray storedJpeg(const QString& pdf, const QString& prefix)
{
    runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, prefix});
    QFile jpeg(prefix + QStringLiteral("-000.jpg"));
    if (!jpeg.open(QIODevice::ReadOnly))
        return {};
    return jpeg.readAll();
}

} // namespace

// The run's text is the engine's own, byte for byte: the bare engine reading
// the picture the run handed over gives the same.
TEST_F(WindowTest, SingleRunReadsAsTheBareEngine)
{
    QList<TextLine> lines;
    for (int i = 0; i < kLines.size(); ++i)
        lines.append({kLines.at(i), {60, 60 + i * 90}, 44});
    window->openPicture(renderPicture(file(QStringLiteral("page.png")), {1600, 500}, lines));
    runRecognition();
    ASSERT_EQ(wordsFound(window->lastRunText()), wordCount()) << editorText().toStdString();

    const PageEngineSettings recipe = window->runController().checkedEngineSettings();
    TTesseractOCR4 bare;
    ASSERT_TRUE(bare.Initialize(recipe.dataPath, recipe.language, *recipe.mode));
    const QImage& picture = window->EngineInputImage();
    ASSERT_TRUE(bare.SetImage(picture, handOffPixelsPerInch(picture)));
    bare.SetRectangle(0, 0, picture.width(), picture.height());
    bare.SetPageSegMode(*recipe.pageMode);
    bare.Recognize();
    EXPECT_EQ(window->lastRunText(), bare.UTF8Text());
}

// STOP while the pipeline's engine reads: nothing of the stopped page is
// offered for saving, and the engine is free for the next run.
TEST_F(WindowTest, StopDuringASingleRunOffersNothingOfIt)
{
    QList<TextLine> page;
    for (int row = 0; row < 45; ++row)
        page.append({QStringLiteral("Row %1 of a page long enough to be stopped").arg(row),
                     {40, 20 + row * 44},
                     30});
    window->openPicture(renderPicture(file(QStringLiteral("long.png")), {2000, 2000}, page));
    startButton()->click();
    auto* progress = child<QProgressBar>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return progress->value() > 0 || !window->runState().running(); }, 60000));
    ASSERT_TRUE(window->runState().running()) << "the page was read before STOP";
    startButton()->click();
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Interrupted by user")));
    EXPECT_EQ(progress->value(), 0);
    for (const char* name : {"SaveasSearchablePDF1", "SaveashOCR1", "SaveasALTO1"})
        EXPECT_FALSE(action(QLatin1String(name))->isEnabled()) << name;

    window->openPicture(renderPicture(file(QStringLiteral("short.png")), {1200, 240},
                                      {{QStringLiteral("After the stop"), {60, 70}, 64}}));
    runRecognition();
    EXPECT_EQ(editorText().simplified(), QStringLiteral("After the stop"));
    for (const char* name : {"SaveasSearchablePDF1", "SaveashOCR1", "SaveasALTO1"})
        EXPECT_TRUE(action(QLatin1String(name))->isEnabled()) << name;
}

// A JPEG file read whole and untouched goes into the searchable PDF as its
// own bytes; a region of it, or the picture after a filter, goes in without
// loss as the new picture it is.
TEST_F(WindowTest, SearchablePdfKeepsTheBytesOfAnUntouchedJpeg)
{
    struct Case {
        const char* name;
        bool turned;
        bool region;
        bool keepsBytes;
    };
    for (const Case& c : {Case{"untouched", false, false, true}, Case{"turned", true, false, false},
                          Case{"region", false, true, false}}) {
        SCOPED_TRACE(c.name);
        const QString jpeg =
            renderPicture(file(QStringLiteral("%1.jpg").arg(QLatin1String(c.name))), {1200, 400},
                          {{QStringLiteral("KEPT AS IT IS"), {60, 120}, 80}});
        window->openPicture(jpeg);
        if (c.turned) {
            action(QStringLiteral("RotateUpsideDown1"))->trigger();
            action(QStringLiteral("RotateUpsideDown1"))->trigger();
        }
        if (c.region) {
            QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseMove(view(), QPoint(view()->width() - 2, view()->height() - 2));
            QTest::mouseRelease(view(), Qt::LeftButton, {},
                                QPoint(view()->width() - 2, view()->height() - 2));
        }
        runRecognition();
        window->hideSelection();
        const QString pdf = file(QStringLiteral("%1.pdf").arg(QLatin1String(c.name)));
        saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF1")), pdf);
        const QByteArray stored = storedJpeg(pdf, file(QLatin1String(c.name)));
        if (c.keepsBytes)
            EXPECT_EQ(stored, test::readFileBytes(jpeg));
        else
            EXPECT_TRUE(stored.isEmpty());
        const auto pages = pdfTextLines(pdf);
        ASSERT_EQ(pages.size(), 1);
        QStringList words;
        for (const PdfTextLine& line : pages.first())
            words += line.text;
        EXPECT_EQ(withoutBlanks(words.join(u' ')), QStringLiteral("KEPTASITIS"));
    }
}

// A page fed askew reads with "Clean Up Pages Automatically" and does not
// without it; the searchable PDF's hidden text follows the straightened
// words onto the askew page.
TEST_F(WindowTest, CleanUpStraightensTheSingleRunsPage)
{
    const QString askew = renderTurnedPage(file(QStringLiteral("askew.png")), 10.0);
    QAction* cleanUp = action(QStringLiteral("CleanUpPagesAutomatically1"));
    ASSERT_TRUE(cleanUp->isChecked());
    cleanUp->trigger();
    ASSERT_EQ(setting(settings::kCleanUpPages), settings::onOff(false));
    window->openPicture(askew);
    runRecognition();
    const int withoutCleanUp = wordsFound(window->lastRunText());

    cleanUp->trigger();
    ASSERT_TRUE(cleanUp->isChecked());
    runRecognition();
    const int withCleanUp = wordsFound(window->lastRunText());
    EXPECT_EQ(withCleanUp, wordCount()) << window->lastRunText().toStdString();
    EXPECT_LT(withoutCleanUp, wordCount() / 2) << withoutCleanUp;
    // The user's picture is what the engine was handed; the cleaned copy
    // stays on the worker.
    EXPECT_EQ(window->EngineInputImage().size(), QSize(1800, 1200));

    const QString pdf = file(QStringLiteral("askew.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF1")), pdf);
    // In the order the layer holds them, the hidden words are the lines.
    const QString hidden =
        runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_EQ(withoutBlanks(hidden), withoutBlanks(kLines.join(QString()))) << hidden.toStdString();
}
