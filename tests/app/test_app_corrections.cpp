// SPDX-License-Identifier: GPL-3.0-or-later
// Corrections made in the editor reach the searchable PDF, hOCR and ALTO:
// each corrected word in the box of the word it replaces.
#include "app/ui/memoeditor.h"
#include "batch/ui/pdfform.h"
#include "support/test_support.h"
#include "text/pdftext.h"
#include "windowfixture.h"

#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

struct PlacedWord {
    QString text;
    QRectF box;
};

// The words a viewer reads from a PDF (pdftotext -bbox), each with its box.
QList<PlacedWord> pdfWords(const QString& path)
{
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PlacedWord> words;
    const QString listed = runPdfTool(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    for (auto it = word.globalMatch(listed); it.hasNext();) {
        const auto match = it.next();
        words.append({match.captured(5),
                      QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                             QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    }
    return words;
}

// The word elements of an hOCR or ALTO file, each with its box in pixels.
QList<PlacedWord> layoutWords(const QString& path)
{
    static const QRegularExpression bbox(QStringLiteral(R"(bbox (\d+) (\d+) (\d+) (\d+))"));
    QList<PlacedWord> words;
    QXmlStreamReader xml(readFileBytes(path));
    bool inWord = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto attributes = xml.attributes();
        const auto number = [&](const char* name) {
            return attributes.value(QLatin1String(name)).toDouble();
        };
        if (xml.isStartElement() && attributes.value(QLatin1String("class")) == u"ocrx_word") {
            const auto box = bbox.match(attributes.value(QLatin1String("title")).toString());
            words.append(
                {QString(), QRectF(QPointF(box.captured(1).toInt(), box.captured(2).toInt()),
                                   QPointF(box.captured(3).toInt(), box.captured(4).toInt()))});
            inWord = true;
        } else if (inWord && xml.isCharacters()) {
            words.last().text += xml.text().trimmed();
        } else if (inWord && xml.isEndElement() && xml.name() == u"span") {
            inWord = false;
        } else if (xml.isStartElement() && xml.name() == u"String") {
            words.append(
                {attributes.value(QLatin1String("CONTENT")).toString(),
                 QRectF(number("HPOS"), number("VPOS"), number("WIDTH"), number("HEIGHT"))});
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString();
    return words;
}

QString textsOf(const QList<PlacedWord>& words)
{
    QStringList texts;
    for (const PlacedWord& word : words)
        texts.append(word.text);
    return texts.join(u'|');
}

// Each corrected word lies in the box of the recognised word it took the
// place of: {corrected index, recognised index}. A PDF viewer reads a box
// that holds two words as two, each in a part of it: only its left edge
// (first) or right edge (second) is the old box's.
enum class Edge { Both, Left, Right };
struct SameBox {
    int corrected;
    int recognised;
    Edge edge = Edge::Both;
};

void expectSameBoxes(const QList<PlacedWord>& corrected, const QList<PlacedWord>& recognised,
                     const QList<SameBox>& pairs, double tolerance)
{
    for (const SameBox& pair : pairs) {
        ASSERT_LT(pair.corrected, corrected.size());
        ASSERT_LT(pair.recognised, recognised.size());
        const QRectF now = corrected.at(pair.corrected).box;
        const QRectF then = recognised.at(pair.recognised).box;
        const QString what = corrected.at(pair.corrected).text;
        EXPECT_NEAR(now.top(), then.top(), tolerance) << what.toStdString();
        EXPECT_NEAR(now.bottom(), then.bottom(), tolerance) << what.toStdString();
        if (pair.edge != Edge::Right)
            EXPECT_NEAR(now.left(), then.left(), tolerance) << what.toStdString();
        if (pair.edge != Edge::Left)
            EXPECT_NEAR(now.right(), then.right(), tolerance) << what.toStdString();
    }
}

const QString kRecognised = QStringLiteral("The|quick|brown|fox|jumps|over|the|lazy|dog");

class CorrectionsTest : public WindowTest
{
protected:
    // Saves the three documents of the last run under name.
    void saveAll(const QString& name)
    {
        saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF1")),
                                       file(name + u".pdf"));
        saveThroughDialog(action(QStringLiteral("SaveashOCR1")), QStringLiteral("SaveDialogHOCR"),
                          file(name + u".hocr"));
        saveThroughDialog(action(QStringLiteral("SaveasALTO1")), QStringLiteral("SaveDialogALTO"),
                          file(name + u".xml"));
    }

    // Three words corrected (quick, fox, dog), one inserted (very, which
    // takes dog's place, hound joining it), one deleted (jumps): every
    // document holds the corrections in the recognised words' boxes.
    void expectCorrected(const QString& recognised, const QString& corrected)
    {
        const QList<PlacedWord> pdfBefore = pdfWords(file(recognised + u".pdf"));
        const QList<PlacedWord> pdfAfter = pdfWords(file(corrected + u".pdf"));
        ASSERT_EQ(textsOf(pdfBefore).right(kRecognised.size()), kRecognised);
        const qsizetype skip = pdfBefore.size() - 9;
        EXPECT_EQ(textsOf(pdfAfter.mid(skip)),
                  QStringLiteral("The|quack|brown|cat|over|the|lazy|very|hound"));
        expectSameBoxes(pdfAfter.mid(skip), pdfBefore.mid(skip),
                        {{0, 0},
                         {1, 1},
                         {2, 2},
                         {3, 3},
                         {4, 5},
                         {5, 6},
                         {6, 7}, // one line
                         {7, 8, Edge::Left},
                         {8, 8, Edge::Right}},
                        0.5);
        for (const QString& extension : {QStringLiteral(".hocr"), QStringLiteral(".xml")}) {
            SCOPED_TRACE(extension.toStdString());
            const QList<PlacedWord> before = layoutWords(file(recognised + extension));
            const QList<PlacedWord> after = layoutWords(file(corrected + extension));
            ASSERT_EQ(textsOf(before).right(kRecognised.size()), kRecognised);
            const qsizetype at = before.size() - 9;
            EXPECT_EQ(textsOf(after.mid(at)),
                      QStringLiteral("The|quack|brown|cat|over|the|lazy|very hound"));
            expectSameBoxes(after.mid(at), before.mid(at),
                            {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}, 0);
        }
    }

    static QString corrected(QString text)
    {
        return text.replace(QStringLiteral("quick"), QStringLiteral("quack"))
            .replace(QStringLiteral("fox jumps"), QStringLiteral("cat"))
            .replace(QStringLiteral("lazy dog"), QStringLiteral("lazy very hound"));
    }
};

TEST_F(CorrectionsTest, SingleRunCorrectionsReachEveryDocument)
{
    window->openPicture(renderPicture(file(QStringLiteral("page.png")), {1600, 360},
                                      {{QStringLiteral("The quick brown fox jumps"), {40, 60}, 64},
                                       {QStringLiteral("over the lazy dog"), {40, 200}, 64}}));
    runRecognition();
    ASSERT_EQ(editorText().simplified(),
              QStringLiteral("The quick brown fox jumps over the lazy dog"));
    saveAll(QStringLiteral("recognised"));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("as recognised")))
        << window->statusText().toStdString();

    window->memo()->setText(corrected(editorText()));
    saveAll(QStringLiteral("corrected"));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("holds the corrections")))
        << window->statusText().toStdString();
    expectCorrected(QStringLiteral("recognised"), QStringLiteral("corrected"));

    // A paragraph typed under the text has no recognised word near: the
    // save says so, and the documents hold the rest.
    window->memo()->setText(corrected(editorText()) + QStringLiteral("\n\nA later note\n"));
    saveAll(QStringLiteral("noted"));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("(3): A later note")))
        << window->statusText().toStdString();
    expectCorrected(QStringLiteral("recognised"), QStringLiteral("noted"));
}

// A batch's documents hold the corrections of the page they were made on.
TEST_F(CorrectionsTest, BatchCorrectionOnTheSecondPage)
{
    const QPointer<TFormPDF> form = window->openBatchWindow();
    form->addFile(renderPicture(file(QStringLiteral("one.png")), {1600, 360},
                                {{QStringLiteral("Pack my box with five"), {40, 60}, 64},
                                 {QStringLiteral("dozen liquor jugs"), {40, 200}, 64}}));
    form->addFile(renderPicture(file(QStringLiteral("two.png")), {1600, 360},
                                {{QStringLiteral("The quick brown fox jumps"), {40, 60}, 64},
                                 {QStringLiteral("over the lazy dog"), {40, 200}, 64}}));
    form->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form || !form->runUnderWay(); }, 120000));
    ASSERT_TRUE(waitForIdle());
    const QString text = editorText();
    ASSERT_EQ(text.simplified(), QStringLiteral("Pack my box with five dozen liquor jugs The "
                                                "quick brown fox jumps over the lazy dog"));
    saveAll(QStringLiteral("recognised"));
    window->memo()->setText(corrected(text));
    saveAll(QStringLiteral("corrected"));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("holds the corrections")))
        << window->statusText().toStdString();
    expectCorrected(QStringLiteral("recognised"), QStringLiteral("corrected"));
    // The first page is as it was.
    EXPECT_TRUE(textsOf(layoutWords(file(QStringLiteral("corrected.xml"))))
                    .startsWith(QStringLiteral("Pack|my|box|with|five|dozen|liquor|jugs|The|")));
    if (form)
        form->close();
}

} // namespace
