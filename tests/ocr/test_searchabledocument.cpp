// SPDX-License-Identifier: GPL-3.0-or-later
#include "../batch/pdffixtures.h"
#include "common/core/error.h"
#include "ocr/core/engine.h"
#include "ocr/core/pdfpagetext.h"
#include "ocr/core/pdftextlayer.h"
#include "ocr/core/searchabledocument.h"
#include "ocrtestdata.h"
#include "scannedpdf.h"
#include "support/test_support.h"
#include "text/pdftext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace scrivo
{
namespace
{

// Two lines drawn into most test pictures. Recognised or extracted words are compared with them
// joined by single spaces, so the engine must read exactly these words.
const QStringList kLines = {QStringLiteral("The quick brown fox jumps"),
                            QStringLiteral("over the lazy dog")};
// A second, different text, so pages of one document can be told apart and one page's words shown
// not to appear on another.
const QStringList kOtherLines = {QStringLiteral("Pack my box with five"),
                                 QStringLiteral("dozen liquor jugs")};
// 1100 x 260 pixels. At 300 dpi a pixel is 72/300 = 0.24 points, so the page is 264 x 62.4 points,
// the size several tests expect.
const QSize kPictureSize(1100, 260);

// One word from pdftotext with its box in crop-box points, y growing downwards.
struct WordBox {
    QString text;
    QRectF box;
};

// The words of one page (1-based) as pdftotext -bbox gives them, in points
// from the upper left corner of the page as shown (its crop box).
QList<WordBox> pdfWords(const QString& path, int page, const QByteArray& password = {})
{
    // -cropbox measures from the crop box rather than the media box. -f and -l with the same
    // number limit the output to that one page.
    QStringList args = {QStringLiteral("-bbox"), QStringLiteral("-cropbox"), QStringLiteral("-f"),
                        QString::number(page),   QStringLiteral("-l"),       QString::number(page)};
    // An empty password adds no -upw, so files that open without a user password are read as they
    // are.
    if (!password.isEmpty())
        args << QStringLiteral("-upw") << QString::fromLatin1(password);
    // "-" sends the HTML to standard output, which runPdfTool returns as text.
    args << path << QStringLiteral("-");
    const QString html = test::runPdfTool(QStringLiteral("pdftotext"), args);
    // Captures xMin, yMin, xMax, yMax and the word. It is static, so the pattern is compiled only
    // once.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<WordBox> words;
    // Each match becomes one WordBox, in document order, built from its two corners. For example,
    // xMin 7.2, yMin 10, xMax 30 and yMax 22 give a 22.8 x 12 rectangle at (7.2, 10).
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Words of one page joined by single spaces, so line breaks vanish and a page without text gives
// an empty string.
QString pageWords(const QString& path, int page)
{
    QStringList texts;
    for (const WordBox& word : pdfWords(path, page))
        texts += word.text;
    return texts.join(u' ');
}

// The pictures pdfimages finds in a PDF, in order.
QList<QImage> pdfPictures(const QString& path, const QString& folder)
{
    // Each call needs its own folder, or PNGs from an earlier call would be listed too.
    QDir().mkpath(folder);
    // The exit code is not checked; a failure shows up as fewer pictures than the caller asserts.
    // -png writes each picture as a PNG named with prefix p and a running number.
    QProcess::execute(QStringLiteral("pdfimages"),
                      {QStringLiteral("-png"), path, folder + QStringLiteral("/p")});
    QList<QImage> pictures;
    // Sorting by name keeps pdfimages' running numbers in order.
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    // Converting to 8-bit grey lets pictures decoded from different encodings be compared pixel
    // for pixel with QImage's operator==.
    for (const QString& file : files)
        pictures.append(
            QImage(QDir(folder).filePath(file)).convertToFormat(QImage::Format_Grayscale8));
    return pictures;
}

// The enc column of every picture pdfimages lists, joined by spaces, for example "jpeg ccitt
// image". It is empty when the PDF holds no pictures.
QString imageEncodings(const QString& path)
{
    const QStringList lines =
        test::runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n');
    QStringList encodings;
    // Starts at 2 to skip pdfimages' two heading lines. Field 8 is the encoding, and value() gives
    // an empty string for a short row instead of failing.
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            encodings += lines.at(i).split(u' ', Qt::SkipEmptyParts).value(8);
    return encodings.join(u' ');
}

// A stream's bytes as stored, still encoded, so a comparison shows whether a stream was copied
// unchanged or encoded anew.
QByteArray rawBytes(QPDFObjectHandle stream)
{
    const std::shared_ptr<Buffer> bytes = stream.getRawStreamData();
    return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()),
                      qsizetype(bytes->getSize()));
}

// All content streams of a page joined in order, so a page split into several streams still
// compares as one.
QByteArray contentsOf(QPDFPageObjectHelper page)
{
    QByteArray all;
    for (const QPDFObjectHandle& stream : page.getPageContents())
        all += rawBytes(stream);
    return all;
}

// Raw bytes of the first image among the page's resources, or empty when the page has none.
QByteArray pictureOf(QPDFPageObjectHelper page)
{
    // getImages maps resource names to image streams, so begin() is the image whose name sorts
    // lowest.
    const auto pictures = page.getImages();
    return pictures.empty() ? QByteArray() : rawBytes(pictures.begin()->second);
}

// Each test gets a fresh engine and its own temporary folder, which is removed when the test ends.
class SearchableDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_engine = std::make_unique<TTesseractOCR4>();
        // ASSERT in SetUp stops the test body when the shipped tessdata or the English model can't
        // be loaded. The path is given with a trailing slash.
        ASSERT_TRUE(m_engine->Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"),
                                         TOcrEngineMode::oemLSTMOnly));
    }

    // The text layer of a picture as the engine reads it at 300 dpi.
    QByteArray layerOf(const QImage& picture)
    {
        // Reading and rendering both use 300 dpi, so the layer's page is the picture's pixel size
        // times 0.24 points.
        EXPECT_TRUE(m_engine->SetImage(picture, 300));
        m_engine->Recognize();
        // Renders the words of the recognition just run.
        return renderPdfTextLayer(*m_engine, picture.size(), 300);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<TTesseractOCR4> m_engine;
};

// The text layer is text only: no picture, the words, a page as large as the
// recognised picture at its resolution.
TEST_F(SearchableDocumentTest, TextLayerHoldsTheWordsOnAPageOfThePicturesSize)
{
    // Before anything is recognised the engine has no words, and the layer is empty rather than a
    // blank page.
    EXPECT_TRUE(renderPdfTextLayer(*m_engine, kPictureSize, 300).isEmpty());
    const QByteArray layer = layerOf(test::textPicture(kLines));
    ASSERT_TRUE(test::writeFileBytes(path(QStringLiteral("layer.pdf")), layer));
    // 264 x 62.4 pts is 1100 x 260 pixels times 0.24, the picture's size at 300 dpi.
    EXPECT_EQ(test::pdfInfoField(path(QStringLiteral("layer.pdf")), QStringLiteral("Page size")),
              QStringLiteral("264 x 62.4 pts"));
    // No picture encodings are listed: the layer holds only text.
    EXPECT_EQ(imageEncodings(path(QStringLiteral("layer.pdf"))), QString());
    EXPECT_EQ(pageWords(path(QStringLiteral("layer.pdf")), 1), kLines.join(u' '));
}

// A scanned PDF comes out with its own pictures, pixel for pixel, hardly
// larger, with the words of each page, and with its bookmarks, page labels
// and title.
TEST_F(SearchableDocumentTest, ScannedPdfKeepsItsPicturesAndGainsText)
{
    const QList<QStringList> texts = {kLines, kOtherLines};
    QList<test::ScannedPage> scanned;
    for (const QStringList& lines : texts)
        scanned.append(test::ScannedPage(test::textPicture(lines, kPictureSize, true)));
    const QString input = test::writeScannedPdf(path(QStringLiteral("scan.pdf")), scanned, true);
    QList<SearchablePdfPage> pages;
    // Page i (0-based) of the source gets the layer read from that page's own picture.
    for (int i = 0; i < 2; ++i) {
        pages.append(SearchablePdfPage::ofPdf(input, i));
        pages.last().textLayer = layerOf(scanned.at(i).picture);
    }
    const QString output = path(QStringLiteral("out.pdf"));
    const SearchablePdfOutcome outcome =
        writeSearchablePdf(output, pages, QStringLiteral("Scrivo"));
    ASSERT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.pagesWithText, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(pageWords(output, i + 1), texts.at(i).join(u' '));
    const QList<QImage> before = pdfPictures(input, path(QStringLiteral("before")));
    const QList<QImage> after = pdfPictures(output, path(QStringLiteral("after")));
    ASSERT_EQ(before.size(), 2);
    // Pictures are decoded and compared as grey pixels in order, so the output holds the same two
    // pictures.
    EXPECT_EQ(after, before);
    // The two text layers may add at most 2 percent to the input's size.
    EXPECT_LE(QFileInfo(output).size(), QFileInfo(input).size() * 1.02);

    QPDF pdf;
    pdf.processFile(QFile::encodeName(output).constData());
    QPDFOutlineDocumentHelper outlines(pdf);
    // Two top-level bookmarks survive, and the second still points to the output's second page
    // object.
    ASSERT_EQ(outlines.getTopLevelOutlines().size(), 2u);
    EXPECT_EQ(outlines.getTopLevelOutlines().at(1).getDestPage().getObjGen(),
              pdf.getAllPages().at(1).getObjGen());
    // Page labels are copied as they were: lowercase roman numerals (/S /r) from page index 0.
    EXPECT_EQ(pdf.getRoot().getKey("/PageLabels").unparseResolved(),
              "<< /Nums [ 0 << /S /r >> ] >>");
    EXPECT_EQ(test::pdfInfoField(output, QStringLiteral("Title")), QStringLiteral("Archive scan"));
}

// Every word lies over its picture, whatever the page's rotation and
// however its crop box sits in its media box.
TEST_F(SearchableDocumentTest, WordsLieOverTheirPicturesOnTurnedAndCroppedPages)
{
    // The page's /Rotate value, and how far its crop box is moved inside the media box.
    struct Case {
        int rotate;
        QPointF cropOffset;
    };
    const QRect ink = test::wordInkBox(kLines, 0, QStringLiteral("brown"), kPictureSize);
    // Converts the ink box from 300 dpi pixels to points. For example, a left edge at 100 pixels
    // lies at 24 points.
    const QRectF inkPoints(ink.left() * 0.24, ink.top() * 0.24, ink.width() * 0.24,
                           ink.height() * 0.24);
    // Left edge of the next word; the found box must end before it.
    const double nextWordLeft =
        test::wordInkBox(kLines, 0, QStringLiteral("fox"), kPictureSize).left() * 0.24;
    const QImage picture = test::textPicture(kLines, kPictureSize);
    // One layer serves every case, because the picture never changes; only the page's turn and
    // crop differ.
    const QByteArray layer = layerOf(picture);
    // Every rotation without cropping, plus a crop offset with and without rotation, so errors
    // from either cause show up apart.
    for (const Case& c : {Case{0, {}}, Case{90, {}}, Case{180, {}}, Case{270, QPointF(37, 21)},
                          Case{0, QPointF(37, 21)}}) {
        // Failure messages name the case by its rotation and crop x offset.
        SCOPED_TRACE(c.rotate);
        SCOPED_TRACE(c.cropOffset.x());
        const QString input = test::writeScannedPdf(path(QStringLiteral("turned.pdf")),
                                                    {{picture, 300, c.rotate, c.cropOffset}});
        SearchablePdfPage page = SearchablePdfPage::ofPdf(input, 0);
        page.textLayer = layer;
        const QString output = path(QStringLiteral("turned-out.pdf"));
        ASSERT_TRUE(writeSearchablePdf(output, {page}, {}).saved);
        // found stays null when "brown" is missing, which the ASSERT then reports. When the word
        // occurs more than once, the last match is kept.
        QRectF found;
        for (const WordBox& word : pdfWords(output, 1))
            if (word.text == QStringLiteral("brown"))
                found = word.box;
        ASSERT_FALSE(found.isNull());
        // pdftotext measures in the crop box as displayed, so the word must lie within 2 points of
        // its ink after any turn or crop.
        EXPECT_NEAR(found.left(), inkPoints.left(), 2);
        // A word reaches on towards the next, so that viewers read the line
        // whole, but stays apart from it.
        EXPECT_LT(found.right(), nextWordLeft);
        // The box ends past the middle of the ink, so it covers most of the word.
        EXPECT_GE(found.right(), inkPoints.center().x());
        // The vertical centre must lie between the ink's top and bottom, with 2 points of slack.
        EXPECT_GE(found.center().y(), inkPoints.top() - 2);
        EXPECT_LE(found.center().y(), inkPoints.bottom() + 2);
    }
}

// A born-digital page keeps its own text once, and the scanned pages beside
// it get theirs; Poppler tells which pages carry text, in reading order.
TEST_F(SearchableDocumentTest, BornDigitalPageKeepsItsOwnTextBesideScannedPages)
{
    const QString born = test::writeTextPdf(path(QStringLiteral("born.pdf")),
                                            {QStringLiteral("Portable words typed here")});
    const QImage scan = test::textPicture(kLines);
    const QString scanned = test::writeScannedPdf(path(QStringLiteral("scan.pdf")), {{scan}});
    // PdfPageText numbers pages from 0; hasText tells whether the page has any text.
    PdfPageText bornText(born);
    ASSERT_TRUE(bornText.isOpen());
    EXPECT_TRUE(bornText.hasText(0));
    EXPECT_EQ(bornText.text(0).simplified(), QStringLiteral("Portable words typed here"));
    EXPECT_FALSE(PdfPageText(scanned).hasText(0));
    // A file that does not exist gives an object that is not open, rather than an exception.
    EXPECT_FALSE(PdfPageText(path(QStringLiteral("missing.pdf"))).isOpen());

    QList<SearchablePdfPage> pages = {SearchablePdfPage::ofPdf(born, 0),
                                      SearchablePdfPage::ofPdf(scanned, 0)};
    pages[0].textLayer = layerOf(scan); // read anyway: must not double the text
    // The scanned page holds the same picture, so it gets the same layer.
    pages[1].textLayer = pages[0].textLayer;
    const QString output = path(QStringLiteral("mixed.pdf"));
    const SearchablePdfOutcome outcome = writeSearchablePdf(output, pages, {});
    ASSERT_TRUE(outcome.saved);
    // The born-digital page is counted as kept with its own text. pagesWithText counts only the
    // scanned page that received a layer.
    EXPECT_EQ(outcome.pagesKeptWithOwnText, 1);
    EXPECT_EQ(outcome.pagesWithText, 1);
    // The typed words appear once; adding the layer here as well would repeat them.
    EXPECT_EQ(pageWords(output, 1), QStringLiteral("Portable words typed here"));
    EXPECT_EQ(pageWords(output, 2), kLines.join(u' '));
    EXPECT_EQ(PdfPageText(output).text(1).simplified(), kLines.join(u' '));
}

// Pages left unrecognised (a stopped batch) are as they were: the same
// content streams and pictures, no text.
TEST_F(SearchableDocumentTest, UnrecognisedPagesStayAsTheyWere)
{
    QList<test::ScannedPage> scanned;
    for (const QStringList& lines : {kLines, kOtherLines, kLines})
        scanned.append(test::ScannedPage(test::textPicture(lines)));
    const QString input = test::writeScannedPdf(path(QStringLiteral("scan.pdf")), scanned);
    QList<SearchablePdfPage> pages;
    for (int i = 0; i < 3; ++i)
        pages.append(SearchablePdfPage::ofPdf(input, i));
    // Only the middle page gets a layer. Pages 0 and 2 keep an empty one, as when a batch stops
    // before reaching them.
    pages[1].textLayer = layerOf(scanned.at(1).picture);
    const QString output = path(QStringLiteral("out.pdf"));
    const SearchablePdfOutcome outcome = writeSearchablePdf(output, pages, {});
    ASSERT_TRUE(outcome.saved);
    // Both pages without a layer are counted as not recognised, and the save still succeeds.
    EXPECT_EQ(outcome.pagesNotRecognised, 2);
    QPDF before, after;
    before.processFile(QFile::encodeName(input).constData());
    after.processFile(QFile::encodeName(output).constData());
    const auto beforePages = QPDFPageDocumentHelper(before).getAllPages();
    const auto afterPages = QPDFPageDocumentHelper(after).getAllPages();
    ASSERT_EQ(afterPages.size(), 3u);
    // Content streams and picture bytes of the untouched pages are compared raw, so any rewrite or
    // new encoding would show.
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_EQ(contentsOf(afterPages[i]), contentsOf(beforePages[i]));
        EXPECT_EQ(pictureOf(afterPages[i]), pictureOf(beforePages[i]));
        EXPECT_EQ(pageWords(output, int(i) + 1), QString());
    }
    EXPECT_EQ(pageWords(output, 2), kOtherLines.join(u' '));
}

// A JPEG file's bytes are the page's picture as they are; a bi-level TIFF
// becomes CCITT G4 and a grey picture Flate, both pixel for pixel.
TEST_F(SearchableDocumentTest, PicturesBecomePagesWithoutLoss)
{
    const QImage grey = test::textPicture(kLines, kPictureSize, true);
    const QString jpeg = path(QStringLiteral("scan.jpg"));
    // Converted to RGB32 before saving as JPEG at quality 85. The file's bytes are later compared
    // with the output's picture stream.
    ASSERT_TRUE(grey.convertToFormat(QImage::Format_RGB32).save(jpeg, "JPEG", 85));
    // ThresholdDither gives a true 1-bit picture, so the TIFF is bi-level.
    const QImage mono =
        test::textPicture(kOtherLines).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const QString tiff = path(QStringLiteral("scan.tif"));
    ASSERT_TRUE(mono.save(tiff));
    // Two pages from files at 300 dpi, and one from a picture in memory at 150 dpi.
    QList<SearchablePdfPage> pages = {SearchablePdfPage::ofPictureFile(jpeg, 300),
                                      SearchablePdfPage::ofPictureFile(tiff, 300),
                                      SearchablePdfPage::ofPicture(grey, 150)};
    pages[0].textLayer = layerOf(grey);
    pages[1].textLayer = layerOf(mono.convertToFormat(QImage::Format_Grayscale8));
    const QString output = path(QStringLiteral("pictures.pdf"));
    const SearchablePdfOutcome outcome =
        writeSearchablePdf(output, pages, QStringLiteral("Pictures"));
    ASSERT_TRUE(outcome.saved);
    // The third page has no layer, so only two pages count as having text.
    EXPECT_EQ(outcome.pagesWithText, 2);
    // pdfimages names Flate-encoded pictures "image", so the three pages hold JPEG, CCITT and
    // Flate in that order.
    EXPECT_EQ(imageEncodings(output), QStringLiteral("jpeg ccitt image"));
    EXPECT_EQ(pageWords(output, 1), kLines.join(u' '));
    EXPECT_EQ(pageWords(output, 2), kOtherLines.join(u' '));
    EXPECT_EQ(test::pdfInfoField(output, QStringLiteral("Title")), QStringLiteral("Pictures"));

    QPDF pdf;
    pdf.processFile(QFile::encodeName(output).constData());
    // The first page's picture stream equals the JPEG file byte for byte.
    EXPECT_EQ(pictureOf(pdf.getAllPages().at(0)), test::readFileBytes(jpeg));
    const QList<QImage> pictures = pdfPictures(output, path(QStringLiteral("pictures")));
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures.at(1), mono.convertToFormat(QImage::Format_Grayscale8));
    EXPECT_EQ(pictures.at(2), grey);
    // Only the first page's width is checked: 1100 pixels at 300 dpi make 264 points.
    EXPECT_EQ(test::pdfInfoField(output, QStringLiteral("Page size")).left(3),
              QStringLiteral("264"));
}

// An encrypted PDF keeps its encryption: what opened it opens the output.
TEST_F(SearchableDocumentTest, EncryptedPdfStaysEncrypted)
{
    const QImage scan = test::textPicture(kLines);
    const QString plain = test::writeScannedPdf(path(QStringLiteral("plain.pdf")), {{scan}});
    const QString locked = path(QStringLiteral("locked.pdf"));
    // Encrypts with an empty user password and an owner password at 256 bits. The file then opens
    // without a password but is still encrypted.
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                                 QStringLiteral("256"), QStringLiteral("--"), plain, locked}),
              0);
    const QString secret = test::writeEncryptedPdf(plain, path(QStringLiteral("secret.pdf")));
    const QByteArray layer = layerOf(scan);
    // Each source is read with its own password, and that same password must open the output.
    for (const auto& [input, password] :
         {std::pair{locked, QByteArray()}, std::pair{secret, QByteArray("secret")}}) {
        SCOPED_TRACE(input.toStdString());
        SearchablePdfPage page = SearchablePdfPage::ofPdf(input, 0, password);
        page.textLayer = layer;
        const QString output = path(QStringLiteral("out.pdf"));
        ASSERT_TRUE(writeSearchablePdf(output, {page}, {}).saved);
        QStringList texts;
        for (const WordBox& word : pdfWords(output, 1, password))
            texts += word.text;
        EXPECT_EQ(texts.join(u' '), kLines.join(u' '));
        QPDF reopened;
        // qpdf gets no password for the empty one.
        reopened.processFile(QFile::encodeName(output).constData(),
                             password.isEmpty() ? nullptr : password.constData());
        EXPECT_TRUE(reopened.isEncrypted());
    }
}

// A failed write leaves the earlier file as it was; a PDF qpdf cannot read
// is named in the outcome, and nothing is written.
TEST_F(SearchableDocumentTest, FailuresLeaveTheEarlierFile)
{
    const QImage scan = test::textPicture(kLines, kPictureSize, true);
    const QString input = test::writeScannedPdf(path(QStringLiteral("scan.pdf")), {{scan}});
    SearchablePdfPage page = SearchablePdfPage::ofPdf(input, 0);
    page.textLayer = layerOf(scan);
    const QString output = path(QStringLiteral("out.pdf"));
    ASSERT_TRUE(test::writeFileBytes(output, "earlier"));
    // The helper limits file size to 4096 bytes, so the write fails partway and must throw
    // ScrivoError. The helper's result shows it ran the write.
    EXPECT_TRUE(test::runWithFileSizeLimit(
        4096, [&] { EXPECT_THROW(writeSearchablePdf(output, {page}, {}), ScrivoError); }));
    // A write that failed partway did not replace the earlier file.
    EXPECT_EQ(test::readFileBytes(output), QByteArray("earlier"));
    // A missing folder makes the write throw as well.
    EXPECT_THROW(writeSearchablePdf(path(QStringLiteral("no/such/folder/out.pdf")), {page}, {}),
                 ScrivoError);

    const QString damaged = path(QStringLiteral("damaged.pdf"));
    // A PDF cut off inside its first object.
    ASSERT_TRUE(test::writeFileBytes(damaged, "%PDF-1.4\n1 0 obj << /Type /Catal"));
    SearchablePdfPage broken = SearchablePdfPage::ofPdf(damaged, 0);
    broken.textLayer = page.textLayer;
    // No exception here: the outcome names the unreadable source and saved stays false.
    const SearchablePdfOutcome outcome = writeSearchablePdf(output, {broken}, {});
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.unusableSource, damaged);
    // The note for the user names the file with native separators.
    EXPECT_TRUE(unusableSourceNote(damaged).contains(QDir::toNativeSeparators(damaged)));
    EXPECT_EQ(test::readFileBytes(output), QByteArray("earlier"));
}

// Damaged copies of a PDF - cut short, or with bytes changed - give either a
// whole PDF with the page, or the source named as unusable with the earlier
// file untouched; never another failure. Which one is known before writing.
TEST_F(SearchableDocumentTest, DamagedPdfsGiveAWholeFileOrTheSourceNamed)
{
    const QImage scan = test::textPicture(kLines);
    const QByteArray whole = test::readFileBytes(test::writeScannedPdf(
        path(QStringLiteral("whole.pdf")), {test::ScannedPage(scan, 300, 90, QPointF(5, 7))}));
    const QByteArray layer = layerOf(scan);
    const QString damaged = path(QStringLiteral("damaged.pdf"));
    const QString output = path(QStringLiteral("out.pdf"));
    int saved = 0;
    // 39 damaged copies spread through the file. Odd i cut the file at i/40 of its length; even i
    // change one byte there. For 40000 bytes, i = 3 keeps 3000 bytes and i = 4 changes byte 4000.
    for (int i = 1; i < 40; ++i) {
        QByteArray bytes = whole;
        // i is below 40, so at is always below the size and bytes[at] is in range.
        const qsizetype at = whole.size() * i / 40;
        if (i % 2)
            bytes.truncate(at);
        else
            bytes[at] = char(bytes.at(at) ^ 0x5A);
        SCOPED_TRACE(i);
        ASSERT_TRUE(test::writeFileBytes(damaged, bytes));
        // The output is reset each round so that an untouched earlier file can be checked.
        ASSERT_TRUE(test::writeFileBytes(output, "earlier"));
        SearchablePdfPage page = SearchablePdfPage::ofPdf(damaged, 0);
        page.textLayer = layer;
        const SearchablePdfOutcome outcome = writeSearchablePdf(output, {page}, {});
        // Told beforehand, without writing.
        EXPECT_EQ(unusablePdfSource({page}), outcome.saved ? QString() : damaged);
        if (!outcome.saved) {
            EXPECT_EQ(outcome.unusableSource, damaged);
            EXPECT_EQ(test::readFileBytes(output), QByteArray("earlier"));
            continue;
        }
        ++saved;
        QPDF pdf;
        // Warnings are not printed, but anyWarnings still records them.
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(output).constData());
        EXPECT_EQ(pdf.getAllPages().size(), 1u);
        // The saved file reads without qpdf warnings, so the damage did not carry over into it.
        EXPECT_FALSE(pdf.anyWarnings());
    }
    // At least one damaged copy must still give a file, so the test cannot pass by rejecting every
    // copy.
    EXPECT_GT(saved, 0);
}

// The document information of a PDF as qpdf reads it (text values only).
std::map<std::string, std::string> documentInfo(const QString& path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    std::map<std::string, std::string> fields;
    // Reads the /Info dictionary from the trailer. Only string values are kept, decoded to UTF-8.
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    for (const std::string& key : info.getKeys())
        if (info.getKey(key).isString())
            fields[key] = info.getKey(key).getUTF8Value();
    return fields;
}

// How far a PDF date ("D:YYYYMMDDHHmmSSZ") lies from now, in seconds.
qint64 secondsFromNow(const std::string& pdfDate)
{
    // Drops the "D:" prefix and takes the 14 digits of date and time; any zone suffix is ignored.
    const QDateTime when = QDateTime::fromString(QString::fromStdString(pdfDate).mid(2, 14),
                                                 QStringLiteral("yyyyMMddHHmmss"));
    // An unreadable date yields the largest value, so any "less than" check on it fails.
    if (!when.isValid())
        return std::numeric_limits<qint64>::max();
    QDateTime utc = when;
    // Reads the same clock fields as UTC rather than converting them from local time.
    utc.setTimeZone(QTimeZone::utc());
    // Absolute, so a time ahead of now counts the same as one behind.
    return std::llabs(utc.secsTo(QDateTime::currentDateTimeUtc()));
}

// The saved file is the source's new version: modified at the save and
// produced by Scrivo beside the source's producer, its title and author kept;
// saving it again does not name Scrivo twice.
TEST_F(SearchableDocumentTest, SavedPdfIsModifiedNowAndNamesItsProducers)
{
    const QString scan = test::writeScannedPdf(
        path(QStringLiteral("scan.pdf")), {test::ScannedPage(test::textPicture(kLines))}, true);
    const QString input = path(QStringLiteral("input.pdf"));
    {
        // Gives the source a known author, producer and old dates by writing the scan again
        // through qpdf. The scope closes the writer before the file is used.
        QPDF pdf;
        pdf.processFile(QFile::encodeName(scan).constData());
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString("Ada Archivist"));
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("ScanStation 5"));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString("D:20010203040506Z"));
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString("D:20010203040506Z"));
        // The writer keeps the name until it writes.
        const QByteArray name = QFile::encodeName(input);
        QPDFWriter writer(pdf, name.constData());
        writer.write();
    }
    const QString first = path(QStringLiteral("first.pdf"));
    // No title is passed, so the source's title is expected.
    ASSERT_TRUE(writeSearchablePdf(first, {SearchablePdfPage::ofPdf(input, 0)}, {}).saved);
    auto info = documentInfo(first);
    EXPECT_EQ(info["/Title"], "Archive scan");
    EXPECT_EQ(info["/Author"], "Ada Archivist");
    // The writer's own name comes first, joined to the source's producer with "; ".
    EXPECT_EQ(info["/Producer"], "Scrivo; ScanStation 5");
    // The creation date is kept from the source; the modification date must lie within ten minutes
    // of now.
    EXPECT_EQ(info["/CreationDate"], "D:20010203040506Z");
    EXPECT_LT(secondsFromNow(info["/ModDate"]), 600) << info["/ModDate"];

    const QString again = path(QStringLiteral("again.pdf"));
    ASSERT_TRUE(writeSearchablePdf(again, {SearchablePdfPage::ofPdf(first, 0)}, {}).saved);
    // Saving the saved file again must not add the writer's name a second time.
    EXPECT_EQ(documentInfo(again)["/Producer"], "Scrivo; ScanStation 5");

    // Made from a picture: created and modified now, by Scrivo alone.
    const QString made = path(QStringLiteral("made.pdf"));
    // A page made from a picture has no source information, so the title passed in is used and
    // both dates are set to now.
    ASSERT_TRUE(writeSearchablePdf(made,
                                   {SearchablePdfPage::ofPicture(test::textPicture(kLines), 300)},
                                   QStringLiteral("Letter"))
                    .saved);
    info = documentInfo(made);
    EXPECT_EQ(info["/Title"], "Letter");
    // There is no source producer, so the producer is the writer's name alone.
    EXPECT_EQ(info["/Producer"], "Scrivo");
    EXPECT_LT(secondsFromNow(info["/CreationDate"]), 600) << info["/CreationDate"];
    EXPECT_LT(secondsFromNow(info["/ModDate"]), 600) << info["/ModDate"];
}

} // namespace
} // namespace scrivo
