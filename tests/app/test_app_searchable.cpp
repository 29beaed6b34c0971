// SPDX-License-Identifier: GPL-3.0-or-later
// "Save as Searchable PDF..." through the main window with the real engine.
#include "app/ui/memoeditor.h"
#include "support/test_support.h"
#include "text/pdftext.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

const QStringList kItems = {QStringLiteral("SaveasSearchablePDF1"),
                            QStringLiteral("SaveasSearchablePDF2"),
                            QStringLiteral("SaveasSearchablePDF3")};

QString allWords(const QString& path)
{
    QStringList words;
    for (const auto& page : pdfTextLines(path))
        for (const auto& line : page)
            words += line.text;
    return words.join(u' ');
}

} // namespace

TEST_F(WindowTest, SearchablePdfCommandsSitBesideSaveAsPdf)
{
    for (const char* menu : {"File1", "PopupMenuSave"}) {
        const QList<QAction*> items = child<QMenu>(QLatin1String(menu))->actions();
        const auto pdf = std::find_if(items.begin(), items.end(), [](QAction* item) {
            return item->objectName().startsWith(u"SaveasPDF");
        });
        ASSERT_NE(pdf, items.end()) << menu;
        ASSERT_NE(pdf + 1, items.end()) << menu;
        EXPECT_TRUE((*(pdf + 1))->objectName().startsWith(u"SaveasSearchablePDF")) << menu;
        EXPECT_EQ((*(pdf + 1))->text(), QStringLiteral("Save as Searchable PDF...")) << menu;
    }
    // The layout formats follow it.
    const QList<QAction*> popup = child<QMenu>(QStringLiteral("PopupMenu1"))->actions();
    ASSERT_GE(popup.size(), 3);
    EXPECT_EQ(popup.at(popup.size() - 3)->objectName(), QStringLiteral("SaveasSearchablePDF3"));
    EXPECT_EQ(popup.at(popup.size() - 2)->objectName(), QStringLiteral("SaveashOCR3"));
    EXPECT_EQ(popup.last()->objectName(), QStringLiteral("SaveasALTO3"));
    for (const QString& name : kItems)
        EXPECT_FALSE(action(name)->isEnabled()) << name.toStdString();
}

// A region run gives a page of the region's size holding the engine's words
// (not the editor's later corrections); a new run and Clear take the command
// away until a run has finished.
TEST_F(WindowTest, SearchablePdfOfARegionRunHoldsTheEnginesWords)
{
    action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->trigger();
    window->openPicture(renderPicture(
        file(QStringLiteral("wide.png")), {4000, 1000},
        {{QStringLiteral("LEFT"), {40, 400}, 110}, {QStringLiteral("INSIDE"), {620, 420}, 120}}));
    const int extra = window->width() - view()->width();
    window->resize(800 + extra, window->height());
    QCoreApplication::processEvents();
    ASSERT_EQ(view()->width(), 800);
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(view(), QPoint(300, 150));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(300, 150));
    runRecognition();
    ASSERT_EQ(window->EngineInputImage().size(), QSize(1000, 500));
    for (const QString& name : kItems)
        EXPECT_TRUE(action(name)->isEnabled()) << name.toStdString();

    window->memo()->setText(QStringLiteral("CORRECTED"));
    const QString first = file(QStringLiteral("region.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF2")), first);
    EXPECT_EQ(allWords(first), QStringLiteral("INSIDE"));
    // 1000 x 500 pixels without a recorded resolution, at 300 dpi.
    EXPECT_EQ(pdfInfoField(first, QStringLiteral("Page size")), QStringLiteral("240 x 120 pts"));
    // The region goes in without loss, never as JPEG.
    const QString pictures =
        runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), first});
    EXPECT_TRUE(pictures.contains(u"image") && !pictures.contains(u"jpeg"))
        << pictures.toStdString();
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("not in it")))
        << window->statusText().toStdString();
    const QString second = file(QStringLiteral("again.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF3")), second);
    EXPECT_EQ(allWords(second), QStringLiteral("INSIDE"));

    startButton()->click();
    for (const QString& name : kItems)
        EXPECT_FALSE(action(name)->isEnabled()) << name.toStdString();
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(action(kItems.at(0))->isEnabled());
    window->Clear1Click();
    for (const QString& name : kItems)
        EXPECT_FALSE(action(name)->isEnabled()) << name.toStdString();
}

// hOCR and ALTO XML of a run: the engine's words with their places, from
// every menu that offers the searchable PDF.
TEST_F(WindowTest, LayoutFormatsHoldTheRunsWords)
{
    for (const char* name :
         {"SaveashOCR1", "SaveashOCR2", "SaveashOCR3", "SaveasALTO1", "SaveasALTO2", "SaveasALTO3"})
        EXPECT_FALSE(action(QLatin1String(name))->isEnabled()) << name;
    window->openPicture(renderPicture(file(QStringLiteral("words.png")), {1200, 300},
                                      {{QStringLiteral("LAYOUT WORDS"), {40, 80}, 100}}));
    runRecognition();
    for (const char* name : {"SaveashOCR1", "SaveashOCR3", "SaveasALTO1", "SaveasALTO2"})
        EXPECT_TRUE(action(QLatin1String(name))->isEnabled()) << name;

    const QString hocr = file(QStringLiteral("words.hocr"));
    saveThroughDialog(action(QStringLiteral("SaveashOCR2")), QStringLiteral("SaveDialogHOCR"),
                      hocr);
    const QByteArray hocrText = test::readFileBytes(hocr);
    EXPECT_TRUE(hocrText.contains("ocr_page")) << hocrText.constData();
    EXPECT_TRUE(hocrText.contains(">LAYOUT<")) << hocrText.constData();
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("not in it")));

    const QString alto = file(QStringLiteral("words.xml"));
    saveThroughDialog(action(QStringLiteral("SaveasALTO3")), QStringLiteral("SaveDialogALTO"),
                      alto);
    const QByteArray altoText = test::readFileBytes(alto);
    EXPECT_TRUE(altoText.contains("CONTENT=\"WORDS\"")) << altoText.constData();

    // Clear takes the commands away with the run.
    action(QStringLiteral("Clear1"))->trigger();
    EXPECT_FALSE(action(QStringLiteral("SaveashOCR1"))->isEnabled());
}
