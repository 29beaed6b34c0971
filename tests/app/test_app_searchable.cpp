// SPDX-License-Identifier: GPL-3.0-or-later
// "Save as Searchable PDF..." through the main window with the real engine.
#include "app/ui/memoeditor.h"
#include "support/test_support.h"
#include "text/pdftext.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <cmath>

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
// with the editor's later corrections; a new run and Clear take the command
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
    EXPECT_EQ(allWords(first), QStringLiteral("CORRECTED"));
    // 1000 x 500 pixels without a recorded resolution, at 300 dpi.
    EXPECT_EQ(pdfInfoField(first, QStringLiteral("Page size")), QStringLiteral("240 x 120 pts"));
    // The region goes in without loss, never as JPEG.
    const QString pictures =
        runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), first});
    EXPECT_TRUE(pictures.contains(u"image") && !pictures.contains(u"jpeg"))
        << pictures.toStdString();
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("holds the corrections")))
        << window->statusText().toStdString();
    const QString second = file(QStringLiteral("again.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF3")), second);
    EXPECT_EQ(allWords(second), QStringLiteral("CORRECTED"));

    // The correction was never saved as text: Start asks first.
    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesDiscard"));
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
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("as recognised")));

    const QString alto = file(QStringLiteral("words.xml"));
    saveThroughDialog(action(QStringLiteral("SaveasALTO3")), QStringLiteral("SaveDialogALTO"),
                      alto);
    const QByteArray altoText = test::readFileBytes(alto);
    EXPECT_TRUE(altoText.contains("CONTENT=\"WORDS\"")) << altoText.constData();

    // Clear takes the commands away with the run.
    action(QStringLiteral("Clear1"))->trigger();
    EXPECT_FALSE(action(QStringLiteral("SaveashOCR1"))->isEnabled());
}

namespace
{

// A white picture with one word, at a recorded resolution (0: none).
QString renderWordPicture(const QString& path, QSize size, int ppi, const QString& word, QPoint at,
                          int pixelSize)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.drawText(QRect(at, QSize(size.width() - at.x(), pixelSize * 2)),
                     Qt::AlignLeft | Qt::AlignTop, word);
    painter.end();
    if (ppi > 0) {
        image.setDotsPerMeterX(int(std::lround(ppi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(ppi / 0.0254)));
    }
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

// The width and height of the one picture on a PDF's first page.
QSize storedPictureSize(const QString& pdf)
{
    const QStringList rows = runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                 .split(u'\n', Qt::SkipEmptyParts);
    if (rows.size() < 3)
        return {};
    const QStringList columns = rows.at(2).split(u' ', Qt::SkipEmptyParts);
    return columns.size() > 4 ? QSize(columns.at(3).toInt(), columns.at(4).toInt()) : QSize();
}

// The box of the first hOCR word that reads word: x0, y0, x1, y1.
QRect hocrWordBox(const QByteArray& hocr, const QByteArray& word)
{
    const qsizetype at = hocr.indexOf(QByteArray(">" + word + "<"));
    const qsizetype title = at < 0 ? -1 : hocr.lastIndexOf("bbox ", at);
    if (title < 0)
        return {};
    const QList<QByteArray> numbers = hocr.mid(title + 5, 40).split(';').first().split(' ');
    if (numbers.size() < 4)
        return {};
    return QRect(QPoint(numbers[0].toInt(), numbers[1].toInt()),
                 QPoint(numbers[2].toInt(), numbers[3].toInt()));
}

} // namespace

// The documents of a run describe the picture the user opened, whatever
// copy the engine read: the window's shrunk copy of a large page, or the
// clean-up's enlarged copy of small print. The searchable PDF shows the
// opened file at its own pixel size and physical size; hOCR and ALTO give
// the word's place in the opened file's pixels and name the file.
TEST_F(WindowTest, DocumentsDescribeThePictureAsOpened)
{
    struct Case {
        const char* name;
        QSize size;
        int ppi; // recorded; 0: none (placed at 300)
        QPoint word;
        int pixelSize;
        const char* pageSize; // pdfinfo's, in points
    };
    const QList<Case> cases = {
        // Shrunk to 1545 x 2000 when opened; a Letter page.
        {"letter.png", {2550, 3300}, 0, {300, 400}, 120, "612 x 792 pts"},
        // A JPEG that says 200 ppi: Letter at 200 ppi.
        {"letter200.jpg", {1700, 2200}, 200, {200, 300}, 80, "612 x 792 pts"},
        // Print so small that the clean-up reads a copy four times as large.
        {"small.png", {497, 702}, 300, {40, 60}, 16, "119.28 x 168.48 pts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        const QString picture = renderWordPicture(file(name), c.size, c.ppi,
                                                  QStringLiteral("MEASURED"), c.word, c.pixelSize);
        window->openPicture(picture);
        runRecognition();
        ASSERT_TRUE(editorText().contains(QStringLiteral("MEASURED")))
            << editorText().toStdString();

        const QString pdf = file(name + QStringLiteral(".pdf"));
        saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF1")), pdf);
        EXPECT_TRUE(
            pdfInfoField(pdf, QStringLiteral("Page size")).startsWith(QLatin1String(c.pageSize)))
            << pdfInfoField(pdf, QStringLiteral("Page size")).toStdString();
        EXPECT_EQ(storedPictureSize(pdf), c.size);

        const QString hocr = file(name + QStringLiteral(".hocr"));
        saveThroughDialog(action(QStringLiteral("SaveashOCR1")), QStringLiteral("SaveDialogHOCR"),
                          hocr);
        const QByteArray hocrText = test::readFileBytes(hocr);
        const QByteArray pageTitle = "image \"" + name.toUtf8() + "\"; bbox 0 0 " +
                                     QByteArray::number(c.size.width()) + ' ' +
                                     QByteArray::number(c.size.height());
        EXPECT_TRUE(hocrText.contains(pageTitle)) << hocrText.left(2000).constData();
        const QRect word = hocrWordBox(hocrText, "MEASURED");
        // The drawn word's ink starts a little right of and below the point
        // it was drawn at, and is about as high as the letters' pixel size.
        EXPECT_NEAR(word.left(), c.word.x(), c.pixelSize / 2 + 2) << c.name;
        EXPECT_NEAR(word.top(), c.word.y() + c.pixelSize / 4, c.pixelSize / 2 + 2) << c.name;
        EXPECT_NEAR(word.height(), c.pixelSize * 3 / 4, c.pixelSize / 2 + 2) << c.name;

        const QString alto = file(name + QStringLiteral(".xml"));
        saveThroughDialog(action(QStringLiteral("SaveasALTO1")), QStringLiteral("SaveDialogALTO"),
                          alto);
        const QByteArray altoText = test::readFileBytes(alto);
        EXPECT_TRUE(altoText.contains(QByteArray("<fileName>" + name.toUtf8() + "</fileName>")))
            << altoText.left(1000).constData();
        const QByteArray pageSize = "WIDTH=\"" + QByteArray::number(c.size.width()) +
                                    "\" HEIGHT=\"" + QByteArray::number(c.size.height()) + '"';
        EXPECT_TRUE(altoText.contains(pageSize)) << altoText.left(2000).constData();
    }
}
