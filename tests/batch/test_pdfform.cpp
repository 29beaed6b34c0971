// SPDX-License-Identifier: GPL-3.0-or-later
// The batch window over a real main window, engine and PDFs.
#include "app/core/settingkeys.h"
#include "app/ui/memoeditor.h"
#include "app/ui/runcontroller.h"
#include "batch/core/pagefiles.h"
#include "batch/core/scannedpage.h"
#include "batch/ui/pdfform.h"
#include "common/core/error.h"
#include "ocr/core/searchabledocument.h"
#include "pdffixtures.h"
#include "scannedpdf.h"
#include "support/test_support.h"
#include "text/pdftext.h"
#include "text/ui/doubtfulmarks.h"
#include "text/ui/wordpreview.h"
#include "windowfixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

// Every distinct status text a window shows, in order: the batch window's
// as it sets them, the main window's as seen every 5 ms.
class StatusRecorder : public QObject
{
public:
    explicit StatusRecorder(TFormPDF* form)
    {
        connect(form, &TFormPDF::statusChanged, this, [this](const QString& text) {
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
        });
    }
    explicit StatusRecorder(TAppForm* window)
    {
        QPointer<TAppForm> alive(window);
        connect(&m_timer, &QTimer::timeout, this, [this, alive] {
            if (alive && (texts.isEmpty() || texts.last() != alive->statusText()))
                texts << alive->statusText();
        });
        m_timer.start(5);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

class BatchWindowTest : public WindowTest
{
protected:
    // Most tests read every page, including those born with text.
    TFormPDF* openForm(const QStringList& files, bool readPagesWithText = true)
    {
        TFormPDF* form = window->openBatchWindow();
        auto* read = form->findChild<QAction*>(QStringLiteral("ReadPagesThatAlreadyHaveText1"));
        if (read && read->isChecked() != readPagesWithText)
            read->trigger();
        for (const QString& file : files)
            form->addFile(file);
        return form;
    }
    QTableWidget* list(TFormPDF* form) const
    {
        return form->findChild<QTableWidget*>(QStringLiteral("ListView1"));
    }
    QPushButton* button(TFormPDF* form, const char* name) const
    {
        return form->findChild<QPushButton*>(QLatin1String(name));
    }
    // Presses Start and waits until the window has delivered and closed.
    bool runToEnd(TFormPDF* form, int timeoutMs = 240000)
    {
        QPointer<TFormPDF> alive(form);
        button(form, "Button2")->click();
        return QTest::qWaitFor([&] { return alive.isNull(); }, timeoutMs);
    }
    // The window closes itself at the end: its notes are read while it runs.
    bool runToEnd(TFormPDF* form, QStringList& notes)
    {
        QPointer<TFormPDF> alive(form);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (alive)
                notes = alive->notes();
        });
        watch.start(5);
        return runToEnd(form);
    }
    QString picture(const QString& name, const QString& text)
    {
        return renderPicture(file(name), {1200, 240}, {{text, {40, 60}, 64}});
    }
    QString batchFolder() const { return dataFolder() + QStringLiteral("temp"); }
    // A stopped run with pages left waits for Continue or Start Over.
    bool offersToContinue(TFormPDF* form) const
    {
        return !window->runState().batch &&
               button(form, "Button2")->text() == QStringLiteral("Continue") &&
               button(form, "Button2")->isEnabled() &&
               button(form, "ButtonStartOver")->isVisibleTo(form);
    }
    // Starts the batch one page at a time and presses STOP in the main
    // window while its second page is read.
    bool stopOnSecondPage(TFormPDF* form)
    {
        if (window->currentOcrOptions().parallel)
            action(QStringLiteral("UseAllProcessorCores1"))->trigger();
        button(form, "Button2")->click();
        if (!QTest::qWaitFor(
                [&] {
                    return form->statusText().startsWith(QStringLiteral("Reading Page 2/")) &&
                           window->runState().running();
                },
                120000))
            return false;
        startButton()->click(); // STOP
        return QTest::qWaitFor([&] { return offersToContinue(form); }, 120000);
    }
    // The lines of a long page, so that STOP lands while it is read.
    static QStringList longPage(const QString& name, int lines)
    {
        QStringList text;
        for (int line = 1; line <= lines; ++line)
            text << QStringLiteral("%1 line %2 of this long page").arg(name).arg(line);
        return text;
    }

    // A scanned PDF at 200 dpi of 2000 x 2000 pages, one picture a page
    // with its lines of text.
    QString scannedPdf(const QList<std::pair<QString, QStringList>>& pages)
    {
        QList<QImage> scans;
        for (const auto& [name, lines] : pages) {
            QList<TextLine> drawn;
            for (int i = 0; i < lines.size(); ++i)
                drawn << TextLine{lines.at(i), {40, 20 + i * 80}, 60};
            scans << QImage(renderPicture(file(name), {2000, 2000}, drawn));
        }
        return writeScannedPdf(file(QStringLiteral("scan.pdf")), scans, 200);
    }
};

// How many runs of the main window finished once a run had begun.
int runEnds(const QStringList& statusTexts)
{
    const qsizetype begun = statusTexts.indexOf(QStringLiteral("Processing..."));
    return begun < 0 ? 0
                     : int(statusTexts.mid(begun)
                               .filter(QStringLiteral("Finished (Elapsed Time"))
                               .size());
}

class BatchEngines : public BatchWindowTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// A picture, then a 3-page PDF whose middle page is blank: four queue
// entries, and three texts in order with three empty lines between them.
TEST_P(BatchEngines, PictureAndPdfPagesReadInListOrder)
{
    action(GetParam() ? QStringLiteral("PDFium1") : QStringLiteral("Xpdf1"))->trigger();
    action(QStringLiteral("PdfDpi150"))->trigger();
    const QString image = picture(QStringLiteral("first.png"), QStringLiteral("Opening words"));
    const QString pdf = writeTextPdf(
        file(QStringLiteral("three pages.pdf")),
        {QStringLiteral("Second picture here"), QString(), QStringLiteral("Final words")},
        QSizeF(612, 300));
    TFormPDF* form = openForm({image, pdf});
    EXPECT_EQ(list(form)->item(0, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(list(form)->item(1, 1)->text(), QStringLiteral("3"));
    // Left-overs of an earlier run go.
    ASSERT_TRUE(writeFileBytes(batchFolder() + QStringLiteral("/old.png"), "x"));

    StatusRecorder status(form);
    ASSERT_TRUE(runToEnd(form));
    EXPECT_TRUE(status.texts.filter(QStringLiteral("Reading Page")).join(u'|') ==
                QStringLiteral("Reading Page 1/4...|Reading Page 2/4...|Reading Page 3/4...|"
                               "Reading Page 4/4..."))
        << status.texts.join(u'|').toStdString();
    const QStringList parts = editorText().split(QStringLiteral("\n\n\n\n"));
    ASSERT_EQ(parts.size(), 3) << editorText().toStdString();
    EXPECT_EQ(parts.at(0), QStringLiteral("Opening words"));
    EXPECT_EQ(parts.at(1), QStringLiteral("Second picture here"));
    EXPECT_EQ(parts.at(2), QStringLiteral("Final words\n"));
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_FALSE(QFileInfo::exists(batchFolder()));
    EXPECT_FALSE(window->runState().batch);
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchEngines, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "Poppler" : "Tools");
                         });

TEST_F(BatchWindowTest, StopInTheMainWindowSkipsTheRest)
{
    action(QStringLiteral("UseAllProcessorCores1"))->trigger(); // one page at a time
    QStringList files{picture(QStringLiteral("p1.png"), QStringLiteral("Page one"))};
    // A long page, so that STOP lands while it is read.
    QList<TextLine> lines;
    for (int i = 0; i < 24; ++i)
        lines << TextLine{QStringLiteral("Many words to read on this long page %1").arg(i),
                          {40, 20 + i * 80},
                          60};
    files << renderPicture(file(QStringLiteral("p2.png")), {2000, 2000}, lines);
    for (int i = 3; i <= 5; ++i)
        files << picture(QStringLiteral("p%1.png").arg(i), QStringLiteral("Page %1").arg(i));
    TFormPDF* form = openForm(files);
    QPointer<TFormPDF> alive(form);
    button(form, "Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return form->statusText() == QStringLiteral("Reading Page 2/5...") &&
                   window->runState().running();
        },
        120000));
    startButton()->click(); // STOP
    ASSERT_TRUE(QTest::qWaitFor([&] { return offersToContinue(form); }, 120000));
    EXPECT_EQ(editorText(), QStringLiteral("Page one\n"));
}

TEST_F(BatchWindowTest, DeleteKeyAndDeleteAllThenStartFindsNothingToRead)
{
    TFormPDF* form = openForm({picture(QStringLiteral("a.png"), QStringLiteral("A")),
                               file(QStringLiteral("b.tiff")), file(QStringLiteral("c.PDF"))});
    EXPECT_EQ(list(form)->item(2, 1)->text(), QStringLiteral("0")); // missing PDF
    list(form)->selectRow(1);
    QTest::keyClick(list(form), Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(list(form)->rowCount(), 2);
    EXPECT_EQ(list(form)->item(1, 0)->text(), file(QStringLiteral("c.PDF")));
    form->findChild<QAction*>(QStringLiteral("DeleteAll1"))->trigger();
    EXPECT_EQ(list(form)->rowCount(), 0);
    EXPECT_TRUE(button(form, "Button2")->isEnabled());

    ModalCloser closer;
    button(form, "Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.texts.isEmpty(); }, 30000));
    EXPECT_EQ(closer.texts, QStringList{QStringLiteral("Nothing to read!")});
    // A run that read nothing leaves every control ready for the next one.
    EXPECT_TRUE(button(form, "Button1")->isEnabled());
    EXPECT_TRUE(button(form, "Button2")->isEnabled());
    EXPECT_FALSE(window->runState().batch);
    EXPECT_FALSE(window->runState().running());
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
}

// Files that cannot be opened give nothing to read: the editor and the
// picture stay as they were, the reason is told, and every control of both
// windows is idle again.
TEST_P(BatchEngines, DamagedAndProtectedPdfsLeaveTheEditorAndPictureAlone)
{
    action(GetParam() ? QStringLiteral("PDFium1") : QStringLiteral("Xpdf1"))->trigger();
    window->openPicture(picture(QStringLiteral("mine.png"), QStringLiteral("My own picture")));
    window->memo()->setText(QStringLiteral("Text I typed"));
    const QImage before = view()->picture();
    const QString damaged = file(QStringLiteral("damaged.pdf"));
    ASSERT_TRUE(writeFileBytes(damaged, "%PDF-1.4\nnothing else"));
    const QString locked = writeEncryptedPdf(
        writeTextPdf(file(QStringLiteral("plain.pdf")), {QStringLiteral("Locked words")}),
        file(QStringLiteral("locked.pdf")));
    // The built-in engine's list asks for the locked file's password; the
    // user gives none.
    if (GetParam())
        onNextModal(QStringLiteral("PasswordDialog"),
                    [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); });
    TFormPDF* form = openForm({damaged, locked});
    // Start asks about the typed text first: the batch may replace it.
    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesDiscard"));
    ModalCloser closer;
    button(form, "Button2")->click();
    const auto told = [&] {
        return closer.texts.filter(QStringLiteral("Nothing to read!")).value(0);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told().isEmpty(); }, 60000))
        << closer.texts.join(u'|').toStdString();
    EXPECT_TRUE(told().startsWith(QStringLiteral("Nothing to read!")));
    for (const QString& path : {damaged, locked})
        EXPECT_TRUE(told().contains(QStringLiteral("Skipped ") + path + u':'))
            << told().toStdString();
    // Each file says which of the two holds.
    EXPECT_TRUE(told().contains(
        damaged + QStringLiteral(": The file cannot be opened: it is damaged or not a PDF.")))
        << told().toStdString();
    EXPECT_TRUE(told().contains(
        locked + QStringLiteral(": The file is protected by a password, and none was given.")))
        << told().toStdString();
    EXPECT_EQ(editorText(), QStringLiteral("Text I typed"));
    EXPECT_EQ(view()->picture(), before);
    EXPECT_TRUE(button(form, "Button1")->isEnabled());
    EXPECT_TRUE(button(form, "Button2")->isEnabled());
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_FALSE(window->runState().running());
    EXPECT_FALSE(window->runState().batch);
}

// A run none of whose pages can be drawn does not end in silence: it says
// there was nothing to read and why, as a list of unreadable files does.
TEST_F(BatchWindowTest, PagesThatCannotBeDrawnAreToldAsNothingToRead)
{
    const QString huge = writeRawPdf(file(QStringLiteral("huge.pdf")),
                                     {{QSizeF(35000, 35000), "0 0 m 100 100 l S"}});
    TFormPDF* form = openForm({huge});
    QPointer<TFormPDF> alive(form);
    ModalCloser closer;
    button(form, "Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.texts.isEmpty(); }, 60000));
    const QString told = closer.texts.first();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Nothing to read!"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Skipped ") + huge + QStringLiteral(", page 1: ")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("too large"))) << told.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 30000));
    EXPECT_FALSE(window->runState().running());
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
}

// A batch whose pages all kept their own text leaves no picture: Start OCR
// is off, and the save counts those pages as the batch did, in its words.
TEST_F(BatchWindowTest, PagesTakenAsTheyWereLeaveNothingForStartOcrAndCountAlike)
{
    const QString born = writeTextPdf(file(QStringLiteral("born.pdf")),
                                      {QStringLiteral("First words"), QStringLiteral("More words")},
                                      QSizeF(612, 300));
    window->openPicture(picture(QStringLiteral("mine.png"), QStringLiteral("My own picture")));
    ASSERT_TRUE(runToEnd(openForm({born}, false)));
    EXPECT_TRUE(window->statusText().endsWith(
        QStringLiteral("Pages read: 0 of 2. Skipped: 0. Pages that kept their own text: 2.")))
        << window->statusText().toStdString();
    EXPECT_TRUE(view()->picture().isNull());
    EXPECT_FALSE(startButton()->isEnabled());
    // The view shows the batch's pages, no longer the picture opened before.
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("mine.png")))
        << window->windowTitle().toStdString();

    const QString saved = file(QStringLiteral("kept.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF2")), saved);
    EXPECT_TRUE(window->statusText().endsWith(QStringLiteral("Pages that kept their own text: 2.")))
        << window->statusText().toStdString();
}

// A page too large for the batch's resolution (30 x 30 inches at 300 dpi)
// is read at a lower one, and its words lie in the searchable PDF where
// the page shows them.
TEST_F(BatchWindowTest, PageTooLargeForTheResolutionIsReadAndItsWordsPlaced)
{
    const QString large = writeTextPdf(file(QStringLiteral("large.pdf")),
                                       {QStringLiteral("Large page words")}, QSizeF(2160, 2160));
    action(QStringLiteral("PdfDpi300"))->trigger();
    ASSERT_TRUE(runToEnd(openForm({large})));
    EXPECT_EQ(editorText(), QStringLiteral("Large page words\n"));
    const QString saved = file(QStringLiteral("large-searchable.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF2")), saved);
    const auto found = pdfTextLines(saved);
    ASSERT_EQ(found.size(), 1);
    ASSERT_FALSE(found.front().isEmpty());
    // The writer sets the 20-point line at 40, 60 points.
    EXPECT_NEAR(found.front().front().left, 41, 4);
    EXPECT_NEAR(found.front().front().top, 64, 6);
}

// A PDF that gives no page leaves the picture as it was, and the title does
// not name it.
TEST_F(BatchWindowTest, TitleNeverNamesAPdfThatCouldNotBeOpened)
{
    const QString invalid = file(QStringLiteral("invalid.pdf"));
    ASSERT_TRUE(writeFileBytes(invalid, "%PDF-1.4\nnothing else"));
    window->openPicture(invalid);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !window->windowTitle().contains(QStringLiteral("invalid.pdf")); }, 30000))
        << window->windowTitle().toStdString();
}

// At the end the main window says how many pages were read and how many
// were skipped, and a message names each skipped file with its reason.
TEST_F(BatchWindowTest, TheEndTellsPagesReadAndWhatWasSkipped)
{
    const QString notAPicture = file(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFileBytes(notAPicture, "just some words"));
    TFormPDF* form =
        openForm({picture(QStringLiteral("one.png"), QStringLiteral("Good one")), notAPicture});
    ASSERT_TRUE(runToEnd(form));
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Finished (Elapsed Time")));
    EXPECT_TRUE(window->statusText().endsWith(QStringLiteral("Pages read: 1 of 2. Skipped: 1.")))
        << window->statusText().toStdString();
    auto* summary = window->findChild<QMessageBox*>(QStringLiteral("BatchSummary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().contains(QStringLiteral("Skipped ") + notAPicture + u':'))
        << summary->text().toStdString();
    EXPECT_EQ(editorText(), QStringLiteral("Good one\n"));
}

TEST_F(BatchWindowTest, UnloadablePageIsSkippedWithANote)
{
    const QString broken = file(QStringLiteral("broken.png"));
    ASSERT_TRUE(writeFileBytes(broken, "not a picture"));
    TFormPDF* form =
        openForm({broken, picture(QStringLiteral("good.png"), QStringLiteral("Good page"))});
    QStringList notes;
    ASSERT_TRUE(runToEnd(form, notes));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().startsWith(QStringLiteral("Skipped ") + broken + u':'))
        << notes.first().toStdString();
    EXPECT_EQ(editorText(), QStringLiteral("Good page\n"));
}

TEST_F(BatchWindowTest, SecondWindowCannotStartWhileARunIsUnderWay)
{
    TFormPDF* first = openForm({picture(QStringLiteral("one.png"), QStringLiteral("First run"))});
    TFormPDF* second = openForm({picture(QStringLiteral("two.png"), QStringLiteral("Second"))});
    QPointer<TFormPDF> firstAlive(first);
    button(first, "Button2")->click();
    ModalCloser closer;
    button(second, "Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstAlive.isNull(); }, 120000));
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts.first().startsWith(QStringLiteral("Another batch run is under way")));
    EXPECT_EQ(editorText(), QStringLiteral("First run\n"));
    // The refused window is untouched and can start afterwards.
    EXPECT_TRUE(button(second, "Button2")->isEnabled());
    EXPECT_EQ(list(second)->rowCount(), 1);
    ASSERT_TRUE(runToEnd(second));
    EXPECT_EQ(editorText(), QStringLiteral("Second\n"));
}

// A page tool that writes one page and then never ends: the window stays
// alive, the tool is ended at the time limit and its page is read.
TEST_F(BatchWindowTest, HangingPageToolIsEndedAtTheTimeLimit)
{
    const QString page = picture(QStringLiteral("page.png"), QStringLiteral("Tool page"));
    const QString xpdf = exeDir() + QStringLiteral("/xpdf");
    ASSERT_TRUE(writeFileBytes(xpdf + QStringLiteral("/pdfinfo"), "#!/bin/sh\necho 'Pages: 2'\n"));
    ASSERT_TRUE(writeFileBytes(xpdf + QStringLiteral("/pdftopng"),
                               "#!/bin/sh\ncp '" + page.toUtf8() +
                                   "' \"$4-000001.png\"\nexec sleep 600\n"));
    for (const char* tool : {"/pdftopng", "/pdfinfo"})
        QFile::setPermissions(xpdf + QLatin1String(tool), QFile::ReadOwner | QFile::ExeOwner);
    action(QStringLiteral("Xpdf1"))->trigger();
    ASSERT_TRUE(action(QStringLiteral("Xpdf1"))->isChecked());
    const QString pdf = writeTextPdf(file(QStringLiteral("a.pdf")), {QStringLiteral("x")});
    TFormPDF* form = openForm({pdf});
    EXPECT_EQ(list(form)->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_TRUE(form->findChild<QPlainTextEdit*>(QStringLiteral("MemoCMD"))
                    ->toPlainText()
                    .contains(QStringLiteral("Pages: 2")));
    form->setToolTimeLimit(1500);
    StatusRecorder status(form);
    ASSERT_TRUE(runToEnd(form));
    EXPECT_TRUE(status.texts.contains(
        QStringLiteral("Time limit reached: %1 was stopped after 1 pages.").arg(pdf)))
        << status.texts.join(u'|').toStdString();
    EXPECT_EQ(editorText(), QStringLiteral("Tool page\n"));
}

TEST_F(BatchWindowTest, DroppedUpperCasePdfOpensAFilledBatchWindow)
{
    const QString pdf =
        writeTextPdf(file(QStringLiteral("Scan.PDF")),
                     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    dropFiles(window.get(), {QUrl::fromLocalFile(pdf)});
    const auto forms = window->findChildren<TFormPDF*>();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms.first()->isVisible());
    ASSERT_EQ(list(forms.first())->rowCount(), 1);
    EXPECT_EQ(list(forms.first())->item(0, 0)->text(), pdf);
    EXPECT_EQ(list(forms.first())->item(0, 1)->text(), QStringLiteral("3"));
    EXPECT_TRUE(button(forms.first(), "Button2")->isEnabled());
    // Reading starts only with Start.
    QTest::qWait(700);
    EXPECT_FALSE(window->runState().running());
    EXPECT_FALSE(window->runState().batch);

    // Both menu items open further windows, each with an empty list.
    action(QStringLiteral("ExtractPDFFiles1"))->trigger();
    action(QStringLiteral("LoadMultipleFiles1"))->trigger();
    EXPECT_EQ(window->findChildren<TFormPDF*>().size(), 3);
    EXPECT_EQ(list(window->findChildren<TFormPDF*>().last())->rowCount(), 0);
}

TEST_F(BatchWindowTest, ResolutionMenuStoresPdfDpi)
{
    EXPECT_EQ(action(QStringLiteral("PDFium1"))->text(), QStringLiteral("Poppler"));
    EXPECT_TRUE(action(QStringLiteral("PdfDpi300"))->isChecked());
    EXPECT_EQ(window->runController().pdfEngineSettings().dpi, 300);
    action(QStringLiteral("PdfDpi72"))->trigger();
    EXPECT_EQ(setting(settings::kPdfDpi), QStringLiteral("72"));
    EXPECT_FALSE(action(QStringLiteral("PdfDpi300"))->isChecked());
    EXPECT_EQ(window->runController().pdfEngineSettings().dpi, 72);
    for (const char* stored : {"150", "96", "abc"}) {
        window->context().setSettingsValue(settings::kPdfDpi, QLatin1String(stored));
        createWindow();
        const int dpi = QLatin1String(stored) == QLatin1String("150") ? 150 : 300;
        EXPECT_TRUE(action(QStringLiteral("PdfDpi%1").arg(dpi))->isChecked()) << stored;
        EXPECT_EQ(window->runController().pdfEngineSettings().dpi, dpi);
    }
}

TEST_F(BatchWindowTest, ToolsEngineRefusedWhenNoPageToolIsFound)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", file(QStringLiteral("nothing")).toUtf8());
    ModalCloser closer;
    action(QStringLiteral("Xpdf1"))->trigger();
    qputenv("PATH", path);
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_EQ(closer.texts.first(),
              QStringLiteral("File not found!\n\n") + exeDir() + QStringLiteral("/xpdf/pdftopng"));
    EXPECT_TRUE(action(QStringLiteral("PDFium1"))->isChecked());
    EXPECT_EQ(setting(settings::kPdfEngine), QString());
}

// A 3-page PDF in gives a 3-page searchable PDF out, each page with its own
// words; the next batch makes a document of its own.
TEST_F(BatchWindowTest, SearchablePdfHasOnePagePerRecognisedPageInQueueOrder)
{
    action(QStringLiteral("PDFium1"))->trigger();
    action(QStringLiteral("PdfDpi150"))->trigger();
    const QStringList texts{QStringLiteral("First page words"), QStringLiteral("Middle page"),
                            QStringLiteral("Last page here")};
    const QString pdf = writeTextPdf(file(QStringLiteral("scan.pdf")), texts, QSizeF(612, 300));
    QAction* item = action(QStringLiteral("SaveasSearchablePDF2"));
    ASSERT_TRUE(runToEnd(openForm({pdf})));
    ASSERT_TRUE(item->isEnabled());

    const auto saveAndRead = [&](const QString& name) {
        const QString saved = file(name);
        saveSearchablePdfThroughDialog(item, saved);
        QStringList pageWords;
        for (const auto& page : pdfTextLines(saved)) {
            QStringList words;
            for (const auto& line : page)
                words += line.text;
            pageWords += words.join(u' ');
        }
        return std::make_pair(saved, pageWords);
    };
    const auto [first, firstPages] = saveAndRead(QStringLiteral("searchable.pdf"));
    EXPECT_EQ(firstPages, texts);
    EXPECT_EQ(pdfInfoField(first, QStringLiteral("Pages")), QStringLiteral("3"));
    // Pages rendered at 150 dpi keep the source page's size.
    EXPECT_EQ(pdfInfoField(first, QStringLiteral("Page size")), QStringLiteral("612 x 300 pts"));

    const QString one = writeTextPdf(file(QStringLiteral("one.pdf")), {texts.at(1)});
    ASSERT_TRUE(runToEnd(openForm({one})));
    const auto [second, secondPages] = saveAndRead(QStringLiteral("second.pdf"));
    EXPECT_EQ(secondPages, QStringList{texts.at(1)});

    window->Clear1Click();
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(BatchWindowTest, UseAllProcessorCoresIsOnUnlessStoredAsZero)
{
    QAction* item = action(QStringLiteral("UseAllProcessorCores1"));
    EXPECT_EQ(item->text(), QStringLiteral("Use All Processor Cores"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(window->currentOcrOptions().parallel);
    item->trigger();
    EXPECT_EQ(setting(settings::kParallelBatch), QStringLiteral("0"));
    EXPECT_FALSE(window->currentOcrOptions().parallel);
    item->trigger();
    EXPECT_EQ(setting(settings::kParallelBatch), QStringLiteral("1"));
    for (const char* stored : {"0", "1", "", "yes"}) {
        window->context().setSettingsValue(settings::kParallelBatch, QLatin1String(stored));
        createWindow();
        EXPECT_EQ(action(QStringLiteral("UseAllProcessorCores1"))->isChecked(),
                  QLatin1String(stored) != QLatin1String("0"))
            << stored;
    }
}

// The same six pages (one of them blank) one at a time and on all cores: the
// editor receives the very same text. One at a time, the pages are runs of
// the main window's own engine; on all cores that engine stays unused and
// the main window shows one run.
TEST_F(BatchWindowTest, AllCoresGiveTheSameTextAsOneAtATime)
{
    action(QStringLiteral("PdfDpi150"))->trigger();
    const QString pdf = writeTextPdf(file(QStringLiteral("six pages.pdf")),
                                     {QStringLiteral("First page of the batch\nwith a second line"),
                                      QStringLiteral("Page two speaks of rivers and hills"),
                                      QStringLiteral("Third page here"), QString(),
                                      QStringLiteral("Fifth page, nearly done\nand one line more"),
                                      QStringLiteral("The last page ends it")});
    QAction* allCores = action(QStringLiteral("UseAllProcessorCores1"));
    allCores->trigger();
    ASSERT_FALSE(window->currentOcrOptions().parallel);
    ASSERT_TRUE(runToEnd(openForm({pdf})));
    const QString oneAtATime = editorText();
    // Batch pages never pass through the window's own engine.
    EXPECT_TRUE(window->EngineInputImage().isNull());

    allCores->trigger();
    ASSERT_TRUE(window->currentOcrOptions().parallel);
    TFormPDF* form = openForm({pdf});
    StatusRecorder status(form);
    StatusRecorder mainStatus(window.get());
    QPointer<TFormPDF> alive(form);
    int stopShown = 0;
    int mostFinished = 0;
    bool wentBack = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        stopShown += startButton()->text() == QStringLiteral("STOP");
        auto* bar =
            alive ? alive->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
        if (bar && alive->statusText().startsWith(QStringLiteral("Reading Page"))) {
            EXPECT_EQ(bar->maximum(), 6);
            wentBack |= bar->value() < mostFinished;
            mostFinished = std::max(mostFinished, bar->value());
        }
    });
    watch.start(5);
    ASSERT_TRUE(runToEnd(form));
    watch.stop();

    EXPECT_EQ(editorText(), oneAtATime);
    const QStringList parts = oneAtATime.split(QStringLiteral("\n\n\n\n"));
    ASSERT_EQ(parts.size(), 5) << oneAtATime.toStdString();
    EXPECT_EQ(parts.at(2), QStringLiteral("Third page here"));
    EXPECT_EQ(parts.at(4), QStringLiteral("The last page ends it\n"));
    QStringList reading;
    for (int page = 1; page <= 6; ++page)
        reading << QStringLiteral("Reading Page %1/6...").arg(page);
    EXPECT_EQ(status.texts.filter(QStringLiteral("Reading Page")), reading)
        << status.texts.join(u'|').toStdString();
    EXPECT_GT(stopShown, 0);
    EXPECT_EQ(mostFinished, 6);
    EXPECT_FALSE(wentBack);
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_EQ(runEnds(mainStatus.texts), 1) << mainStatus.texts.join(u'|').toStdString();
    EXPECT_TRUE(window->EngineInputImage().isNull());
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_FALSE(window->runState().running());
    EXPECT_FALSE(window->runState().batch);
    EXPECT_FALSE(QFileInfo::exists(batchFolder()));
}

// STOP while several long pages are read at once: the run ends at once,
// the first page (finished before) is delivered first, nothing after the
// pages in flight is read, and every engine is released.
TEST_F(BatchWindowTest, StopOnAllCoresDeliversWhatFinishedInOrder)
{
    QStringList files{picture(QStringLiteral("p1.png"), QStringLiteral("Page one"))};
    for (int page = 2; page <= 5; ++page) {
        QList<TextLine> lines;
        for (int i = 0; i < 24; ++i)
            lines << TextLine{QStringLiteral("Long page %1 line %2 with words").arg(page).arg(i),
                              {40, 20 + i * 80},
                              60};
        files << renderPicture(file(QStringLiteral("p%1.png").arg(page)), {2000, 2000}, lines);
    }
    TFormPDF* form = openForm(files);
    auto* bar = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    QPointer<TFormPDF> alive(form);
    button(form, "Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return bar->value() >= 1 &&
                   form->statusText().startsWith(QStringLiteral("Reading Page")) &&
                   startButton()->text() == QStringLiteral("STOP");
        },
        120000));
    startButton()->click(); // STOP
    ASSERT_TRUE(QTest::qWaitFor([&] { return offersToContinue(form); }, 120000));

    EXPECT_TRUE(editorText().startsWith(QStringLiteral("Page one\n")))
        << editorText().toStdString();
    EXPECT_FALSE(editorText().contains(QStringLiteral("Long page 5")))
        << editorText().toStdString();
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Interrupted by user")));
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_FALSE(window->runState().running());
    EXPECT_FALSE(window->runState().batch);
    EXPECT_FALSE(QFileInfo::exists(batchFolder()));
}

// Closing the application while pages are read on all cores cancels and
// awaits every engine: no report reaches the windows that are going away.
TEST_F(BatchWindowTest, ClosingTheApplicationDuringAllCoresRunWaitsForEveryEngine)
{
    QStringList files;
    for (int page = 1; page <= 3; ++page) {
        QList<TextLine> lines;
        for (int i = 0; i < 24; ++i)
            lines << TextLine{QStringLiteral("Page %1 line %2 has words").arg(page).arg(i),
                              {40, 20 + i * 80},
                              60};
        files << renderPicture(file(QStringLiteral("p%1.png").arg(page)), {2000, 2000}, lines);
    }
    TFormPDF* form = openForm(files);
    QPointer<TFormPDF> alive(form);
    button(form, "Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->statusText() == QStringLiteral("Reading Page 2/3..."); }, 120000));
    QTest::qWait(300);
    window.reset();
    EXPECT_TRUE(alive.isNull());
    QTest::qWait(100);
}

class BatchModes : public BatchWindowTest, public ::testing::WithParamInterface<bool>
{
};

// A page in the middle that cannot be opened is skipped with a note, one at
// a time and on all cores alike; the pages around it are read.
TEST_P(BatchModes, FailingPageInTheMiddleIsSkippedWithANote)
{
    if (window->currentOcrOptions().parallel != GetParam())
        action(QStringLiteral("UseAllProcessorCores1"))->trigger();
    const QString broken = file(QStringLiteral("broken.png"));
    ASSERT_TRUE(writeFileBytes(broken, "not a picture"));
    TFormPDF* form =
        openForm({picture(QStringLiteral("one.png"), QStringLiteral("Good one")), broken,
                  picture(QStringLiteral("two.png"), QStringLiteral("Good two"))});
    QStringList notes;
    ASSERT_TRUE(runToEnd(form, notes));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().startsWith(QStringLiteral("Skipped ") + broken + u':'))
        << notes.first().toStdString();
    EXPECT_EQ(editorText(), QStringLiteral("Good one\n\n\n\nGood two\n"));
}

// A PDF that gives no pages says why in the list; a locked one is opened
// with the password the user gives (asked again while it is wrong) and
// keeps it with its row for the run.
TEST_F(BatchWindowTest, UnreadablePdfsSayWhyAndALockedOneAsksForItsPassword)
{
    const QString plain = writeTextPdf(file(QStringLiteral("plain.pdf")),
                                       {QStringLiteral("One"), QStringLiteral("Two")});
    const QString locked = writeEncryptedPdf(plain, file(QStringLiteral("locked.pdf")));
    QByteArray damaged = readFileBytes(plain);
    damaged.truncate(damaged.size() / 3);
    const QString broken = file(QStringLiteral("damaged.pdf"));
    ASSERT_TRUE(writeFileBytes(broken, damaged.mid(200)));

    TFormPDF* form = openForm({broken});
    EXPECT_EQ(list(form)->item(0, 1)->text(), QStringLiteral("damaged"));

    // Cancel: listed as locked, no password kept.
    onNextModal(QStringLiteral("PasswordDialog"),
                [](QWidget& dialog) { QMetaObject::invokeMethod(&dialog, "reject"); });
    form->addFile(locked);
    EXPECT_EQ(list(form)->item(1, 1)->text(), QStringLiteral("protected by a password"));
    EXPECT_TRUE(form->pdfPassword(locked).isEmpty());

    // A wrong password is asked again; the right one opens the file.
    QStringList prompts;
    const auto answer = [&prompts](const QString& password) {
        return [&prompts, password](QWidget& modal) {
            auto& dialog = static_cast<QInputDialog&>(modal);
            prompts << dialog.labelText();
            EXPECT_EQ(dialog.textEchoMode(), QLineEdit::Password);
            dialog.setTextValue(password);
            QMetaObject::invokeMethod(&dialog, "accept");
        };
    };
    onNextModal(QStringLiteral("PasswordDialog"), [&](QWidget& dialog) {
        answer(QStringLiteral("wrong"))(dialog);
        onNextModal(QStringLiteral("PasswordDialog"), answer(QStringLiteral("secret")));
    });
    form->addFile(locked);
    EXPECT_EQ(list(form)->item(2, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(form->pdfPassword(locked), QByteArray("secret"));
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts.at(0).contains(QStringLiteral("protected by a password")));
    EXPECT_TRUE(prompts.at(1).startsWith(QStringLiteral("The password is not correct.")));
}

// Everything a batch put into the editor goes with one Ctrl+Z: the text the
// user had before comes back, one at a time and on all cores alike.
TEST_P(BatchModes, OneUndoBringsBackTheTextBeforeTheBatch)
{
    if (window->currentOcrOptions().parallel != GetParam())
        action(QStringLiteral("UseAllProcessorCores1"))->trigger();
    auto* editor = window->memo();
    editor->replaceText(QStringLiteral("pages read earlier"));
    TFormPDF* form = openForm({picture(QStringLiteral("one.png"), QStringLiteral("First page")),
                               picture(QStringLiteral("two.png"), QStringLiteral("Second page"))});
    ASSERT_TRUE(runToEnd(form));
    const QString joined = editorText();
    ASSERT_TRUE(joined.startsWith(QStringLiteral("First page\n"))) << joined.toStdString();
    ASSERT_TRUE(joined.endsWith(QStringLiteral("Second page\n"))) << joined.toStdString();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorText(), QStringLiteral("pages read earlier"));
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editorText(), joined);
}

INSTANTIATE_TEST_SUITE_P(Ways, BatchModes, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "AllCores" : "OneAtATime");
});

// A page scanned askew reads as a straight one with "Clean Up Pages
// Automatically" on, and the searchable PDF keeps the scan itself, its words'
// invisible text over the tilted words.
TEST_F(BatchWindowTest, TiltedScanReadsAndItsSearchablePdfKeepsTheScan)
{
    const QStringList lines = {QStringLiteral("The quick brown fox jumps"),
                               QStringLiteral("over the lazy dog")};
    const QSize textSize(1100, 260);
    const QPoint textAt(150, 200);
    const QSize pageSize(1400, 660);
    const QTransform tilt = QTransform()
                                .translate(pageSize.width() / 2.0, pageSize.height() / 2.0)
                                .rotate(4)
                                .translate(-pageSize.width() / 2.0, -pageSize.height() / 2.0);
    QImage page(pageSize, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(tilt);
        painter.drawImage(textAt, textPicture(lines, textSize));
    }
    const QString pdf = writeScannedPdf(file(QStringLiteral("tilted.pdf")), {{page, 300}});
    ASSERT_TRUE(action(QStringLiteral("CleanUpPagesAutomatically1"))->isChecked());
    ASSERT_TRUE(runToEnd(openForm({pdf})));
    EXPECT_EQ(editorText().simplified(), lines.join(u' '));

    QAction* item = action(QStringLiteral("SaveasSearchablePDF2"));
    ASSERT_TRUE(item->isEnabled());
    const QString saved = file(QStringLiteral("searchable.pdf"));
    saveSearchablePdfThroughDialog(item, saved);
    EXPECT_TRUE(window->statusText().endsWith(QStringLiteral("Pages that kept their own text: 0.")))
        << window->statusText().toStdString();
    EXPECT_EQ(
        runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), saved}).count(u'\n'),
        runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).count(u'\n'));
    const auto found = pdfTextLines(saved);
    ASSERT_EQ(found.size(), 1);
    ASSERT_FALSE(found.front().isEmpty());
    const QRectF ink = tilt.mapRect(
        QRectF(wordInkBox(lines, 0, QStringLiteral("The"), textSize).translated(textAt)));
    EXPECT_NEAR(found.front().front().left, ink.left() * 0.24, 4);
    EXPECT_NEAR(found.front().front().top, ink.top() * 0.24, 6);
}

// By default a PDF page that already carries text is not read: its text
// comes from the PDF and the page stays as it is in the searchable PDF; the
// item is stored once chosen.
TEST_F(BatchWindowTest, PagesThatAlreadyHaveTextAreTakenAsTheyWere)
{
    TFormPDF* first = window->openBatchWindow();
    auto* read = first->findChild<QAction*>(QStringLiteral("ReadPagesThatAlreadyHaveText1"));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->isChecked());
    read->trigger();
    EXPECT_EQ(setting(settings::kReadPagesWithText), QStringLiteral("ON"));
    read->trigger();
    EXPECT_EQ(setting(settings::kReadPagesWithText), QStringLiteral("OFF"));
    first->close();

    const QString born = writeTextPdf(file(QStringLiteral("born.pdf")),
                                      {QStringLiteral("Born digital words")}, QSizeF(612, 300));
    const QString scan =
        writeScannedPdf(file(QStringLiteral("scan.pdf")),
                        {{textPicture({QStringLiteral("Scanned page words")}), 300}});
    TFormPDF* form = openForm({born, scan}, false);
    StatusRecorder status(form);
    ASSERT_TRUE(runToEnd(form));
    EXPECT_EQ(status.texts.filter(QStringLiteral("Reading Page")).join(u'|'),
              QStringLiteral("Reading Page 1/1..."));
    EXPECT_EQ(editorText(), QStringLiteral("Born digital words\n\n\n\nScanned page words\n"))
        << editorText().toStdString();
    EXPECT_TRUE(window->statusText().endsWith(
        QStringLiteral("Pages read: 1 of 2. Skipped: 0. Pages that kept their own text: 1.")))
        << window->statusText().toStdString();

    QAction* item = action(QStringLiteral("SaveasSearchablePDF2"));
    ASSERT_TRUE(item->isEnabled());
    const QString saved = file(QStringLiteral("both.pdf"));
    saveSearchablePdfThroughDialog(item, saved);
    QStringList pageTexts;
    for (const auto& page : pdfTextLines(saved)) {
        QStringList words;
        for (const auto& line : page)
            words += line.text;
        pageTexts += words.join(u' ');
    }
    EXPECT_EQ(pageTexts, (QStringList{QStringLiteral("Born digital words"),
                                      QStringLiteral("Scanned page words")}));
}

namespace
{

// A copy of pdf with one byte changed that Poppler still draws but qpdf
// cannot keep as it is; empty when no such copy is found.
QString undrawableForQpdfOnly(const QString& pdf, const QString& copy)
{
    const QByteArray whole = readFileBytes(pdf);
    for (int i = 1; i < 80; ++i) {
        QByteArray bytes = whole;
        const qsizetype at = whole.size() * i / 80;
        bytes[at] = char(bytes.at(at) ^ 0x5A);
        if (!writeFileBytes(copy, bytes))
            return {};
        if (!unusablePdfSource({SearchablePdfPage::ofPdf(copy, 0)}).isEmpty() &&
            !readablePdfPage(copy, 1, 150).picture.isNull())
            return copy;
    }
    return {};
}

} // namespace

// A source PDF that qpdf cannot keep gives the document of the recognised
// pictures, and the status bar says why. One that could be kept when it was
// read but is overwritten before the save is named, and nothing is written.
TEST_F(BatchWindowTest, SourceThatCannotBeKeptGivesTheRecognisedPictures)
{
    const QString scan =
        writeScannedPdf(file(QStringLiteral("scan.pdf")),
                        {{textPicture({QStringLiteral("Scanned page words")}), 300}});
    const QString damaged = undrawableForQpdfOnly(scan, file(QStringLiteral("damaged.pdf")));
    ASSERT_FALSE(damaged.isEmpty());
    ASSERT_TRUE(runToEnd(openForm({damaged})));
    const QString saved = file(QStringLiteral("stand-in.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF2")), saved);
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("The pages of ")))
        << window->statusText().toStdString();
    const auto pages = pdfTextLines(saved);
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages.front().size(), 1);
    EXPECT_EQ(pages.front().front().text, QStringLiteral("Scanned page words"));

    ASSERT_TRUE(runToEnd(openForm({scan})));
    ASSERT_TRUE(writeFileBytes(scan, "no longer a PDF"));
    const QString notSaved = file(QStringLiteral("not-saved.pdf"));
    // Called as the item's handler is: the failure comes back as an error
    // that the application shows.
    QTimer::singleShot(0, window.get(), [notSaved] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(notSaved);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    try {
        window->runController().documents().saveSearchablePdf();
        ADD_FAILURE() << "saved without its source";
    } catch (const ScrivoError& error) {
        EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(scan)))
            << error.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(notSaved));
}

namespace
{

// A scanned 5-page PDF (no text of its own), one word pair per page.
QString fivePageScan(const QString& path)
{
    QList<ScannedPage> pages;
    for (const char* word : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
        pages << ScannedPage(textPicture({QLatin1String(word) + QStringLiteral(" page")}));
    return writeScannedPdf(path, pages);
}

} // namespace

// A PDF row limited to "2, 4-5" reads exactly those pages; the counts say
// three, and the searchable PDF keeps all five pages, text only on those.
TEST_P(BatchEngines, PageRangeReadsOnlyItsPages)
{
    action(GetParam() ? QStringLiteral("PDFium1") : QStringLiteral("Xpdf1"))->trigger();
    const QString pdf = fivePageScan(file(QStringLiteral("five.pdf")));
    TFormPDF* form = openForm({pdf});
    ASSERT_EQ(list(form)->item(0, 1)->text(), QStringLiteral("5"));
    ASSERT_TRUE(form->setPageRange(0, QStringLiteral("2, 4-5")));
    EXPECT_EQ(list(form)->item(0, 2)->text(), QStringLiteral("2, 4-5"));
    StatusRecorder status(form);
    ASSERT_TRUE(runToEnd(form));
    EXPECT_EQ(editorText(), QStringLiteral("Bravo page\n\n\n\nDelta page\n\n\n\nEcho page\n"));
    EXPECT_EQ(status.texts.filter(QStringLiteral("Reading Page")).constLast(),
              QStringLiteral("Reading Page 3/3..."));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("Pages read: 3 of 3. Skipped: 0.")))
        << window->statusText().toStdString();

    const QString saved = file(QStringLiteral("searchable.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF2")), saved);
    QStringList pageWords;
    for (const auto& page : pdfTextLines(saved)) {
        QStringList words;
        for (const auto& line : page)
            words += line.text;
        pageWords += words.join(u' ');
    }
    EXPECT_EQ(pageWords, (QStringList{QString(), QStringLiteral("Bravo page"), QString(),
                                      QStringLiteral("Delta page"), QStringLiteral("Echo page")}));
}

// Invalid ranges are refused with the reason, typed or set, and the row
// keeps the range it had; only a PDF's range can be edited.
TEST_F(BatchWindowTest, InvalidPageRangesAreRefusedWithTheReason)
{
    const QString pdf =
        writeTextPdf(file(QStringLiteral("three.pdf")),
                     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TFormPDF* form = openForm({pdf, picture(QStringLiteral("one.png"), QStringLiteral("One"))});
    ASSERT_TRUE(form->setPageRange(0, QStringLiteral(" 1-2 ")));
    EXPECT_EQ(form->pageRange(0), QStringLiteral("1-2"));

    ModalCloser boxes;
    const QStringList refused = {QStringLiteral("0"), QStringLiteral("3-1"), QStringLiteral("4"),
                                 QStringLiteral("one")};
    for (const QString& range : refused)
        EXPECT_FALSE(form->setPageRange(0, range)) << range.toStdString();
    list(form)->item(0, 2)->setText(QStringLiteral("1-9"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 5; }, 5000))
        << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(form->pageRange(0), QStringLiteral("1-2"));
    EXPECT_EQ(list(form)->item(0, 2)->text(), QStringLiteral("1-2"));
    // Each refusal has its box, with the reason.
    const QString all = boxes.texts.join(u'|');
    for (const QString& reason : {QStringLiteral("Page numbers start at 1."),
                                  QStringLiteral("The range 3-1 runs backwards."),
                                  QStringLiteral("Page 4 is beyond the last page (3)."),
                                  QStringLiteral("\"one\" is not a page range."),
                                  QStringLiteral("Page 9 is beyond the last page (3).")})
        EXPECT_EQ(all.count(reason), 1) << reason.toStdString() << " in " << all.toStdString();
    for (const QString& text : boxes.texts)
        EXPECT_TRUE(text.startsWith(QStringLiteral("The page range cannot be used: ")));

    EXPECT_FALSE(list(form)->item(1, 2)->flags() & Qt::ItemIsEditable) << "a picture has no range";
    EXPECT_FALSE(form->setPageRange(1, QStringLiteral("1")));
    ASSERT_TRUE(form->setPageRange(0, QString()));
    EXPECT_EQ(form->pageRange(0), QString());
}

// An opened PDF shows its first page; Page Down and Page Up on the IMAGE
// tab turn its pages, each as the batch would read it.
TEST_F(BatchWindowTest, PageDownShowsTheNextPageOfAnOpenedPdf)
{
    const QString pdf = fivePageScan(file(QStringLiteral("five.pdf")));
    window->openPicture(pdf);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->statusText() == QStringLiteral("Page 1 of 5"); }, 20000))
        << window->statusText().toStdString();
    EXPECT_EQ(pages()->currentIndex(), 0);
    const int dpi = window->runController().pdfEngineSettings().dpi;
    EXPECT_EQ(view()->picture(), readablePdfPage(pdf, 1, dpi).picture);

    QTest::keyClick(view(), Qt::Key_PageDown);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->statusText() == QStringLiteral("Page 2 of 5"); }, 20000));
    EXPECT_EQ(view()->picture(), readablePdfPage(pdf, 2, dpi).picture);
    EXPECT_TRUE(startButton()->isEnabled());

    QTest::keyClick(view(), Qt::Key_PageUp);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->statusText() == QStringLiteral("Page 1 of 5"); }, 20000));
    EXPECT_EQ(view()->picture(), readablePdfPage(pdf, 1, dpi).picture);

    // Another picture ends the paging.
    window->openPicture(picture(QStringLiteral("other.png"), QStringLiteral("Other")));
    const QImage other = view()->picture();
    QTest::keyClick(view(), Qt::Key_PageDown);
    QTest::qWait(300);
    EXPECT_EQ(view()->picture(), other);
}

// STOP with a page range counts the pages of the range in both windows.
TEST_F(BatchWindowTest, StopWithAPageRangeCountsTheRangeInBothWindows)
{
    const QString pdf =
        scannedPdf({{QStringLiteral("zero.png"), {QStringLiteral("Left out words")}},
                    {QStringLiteral("one.png"), {QStringLiteral("Opening page words")}},
                    {QStringLiteral("two.png"), longPage(QStringLiteral("Second"), 24)},
                    {QStringLiteral("three.png"), {QStringLiteral("Closing page words")}}});
    TFormPDF* form = openForm({pdf});
    ASSERT_TRUE(form->setPageRange(0, QStringLiteral("2-4")));
    ASSERT_TRUE(stopOnSecondPage(form));
    EXPECT_EQ(editorText(), QStringLiteral("Opening page words\n"));
    EXPECT_TRUE(form->statusText().startsWith(QStringLiteral("Stopped before page 2 of 3.")))
        << form->statusText().toStdString();
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("Pages read: 1 of 3.")))
        << window->statusText().toStdString();
    // Continue counts on from there.
    StatusRecorder status(form);
    QPointer<TFormPDF> alive(form);
    button(form, "Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 240000));
    EXPECT_EQ(status.texts.filter(QStringLiteral("Reading Page")).value(0),
              QStringLiteral("Reading Page 2/3..."));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("Pages read: 3 of 3.")))
        << window->statusText().toStdString();
}

// STOP after the first page of a real scanned PDF, then Continue: the
// editor holds every page's text once, in order; one Ctrl+Z takes back only
// what Continue added, and the searchable PDF has every page's words.
TEST_F(BatchWindowTest, ContinueAfterStopAddsTheRestOnceInOrder)
{
    const QString pdf =
        scannedPdf({{QStringLiteral("one.png"), {QStringLiteral("Opening page words")}},
                    {QStringLiteral("two.png"), longPage(QStringLiteral("Second"), 24)},
                    {QStringLiteral("three.png"), {QStringLiteral("Closing page words")}}});
    TFormPDF* form = openForm({pdf});
    QPointer<TFormPDF> alive(form);
    ASSERT_TRUE(stopOnSecondPage(form));
    EXPECT_EQ(editorText(), QStringLiteral("Opening page words\n"));
    EXPECT_TRUE(form->statusText().startsWith(QStringLiteral("Stopped before page 2 of 3.")))
        << form->statusText().toStdString();
    // A correction made after the stop stays.
    auto* editor = window->memo();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Checked."));
    const QString beforeContinue = editorText();
    ASSERT_EQ(beforeContinue, QStringLiteral("Opening page words\nChecked."));

    button(form, "Button2")->click(); // Continue
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 240000));
    const QString text = editorText();
    EXPECT_TRUE(text.startsWith(beforeContinue + QStringLiteral("\n\n\n\nSecond line 1 ")))
        << text.toStdString();
    qsizetype previous = -1;
    for (const QString& words :
         {QStringLiteral("Opening page words"), QStringLiteral("Second line 1 of"),
          QStringLiteral("Second line 24 of"), QStringLiteral("Closing page words")}) {
        EXPECT_EQ(text.count(words), 1) << words.toStdString() << "\n" << text.toStdString();
        EXPECT_GT(text.indexOf(words), previous) << words.toStdString();
        previous = text.indexOf(words);
    }
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Finished")))
        << window->statusText().toStdString();

    const QString saved = file(QStringLiteral("searchable.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF2")), saved);
    const auto hidden = pdfTextLines(saved);
    ASSERT_EQ(hidden.size(), 3);
    EXPECT_EQ(hidden.at(0).value(0).text, QStringLiteral("Opening page words"));
    QStringList second;
    for (const auto& line : hidden.at(1))
        second << line.text;
    // Viewers read each line the engine found whole, in its order.
    EXPECT_TRUE(second.contains(QStringLiteral("Second line 1 of this long page")) &&
                second.contains(QStringLiteral("Second line 24 of this long page")))
        << second.join(u'|').toStdString();
    EXPECT_EQ(hidden.at(2).value(0).text, QStringLiteral("Closing page words"));

    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorText(), beforeContinue);
}

// Adding or deleting files ends the offer; Start Over reads from the first
// page again and replaces the text.
TEST_F(BatchWindowTest, ChangingTheListEndsTheOfferAndStartOverBeginsAgain)
{
    QList<TextLine> lines;
    for (int i = 0; i < 24; ++i)
        lines << TextLine{
            QStringLiteral("Many words on line %1 here").arg(i), {40, 20 + i * 80}, 60};
    TFormPDF* form = openForm({picture(QStringLiteral("one.png"), QStringLiteral("Page one")),
                               renderPicture(file(QStringLiteral("two.png")), {2000, 2000}, lines),
                               picture(QStringLiteral("three.png"), QStringLiteral("Page three"))});
    QPointer<TFormPDF> alive(form);
    ASSERT_TRUE(stopOnSecondPage(form));
    form->addFile(picture(QStringLiteral("four.png"), QStringLiteral("Page four")));
    EXPECT_EQ(button(form, "Button2")->text(), QStringLiteral("Start"));
    EXPECT_FALSE(button(form, "ButtonStartOver")->isVisibleTo(form));

    ASSERT_TRUE(stopOnSecondPage(form));
    list(form)->selectRow(3);
    form->DeleteSelected1Click();
    EXPECT_EQ(button(form, "Button2")->text(), QStringLiteral("Start"));

    ASSERT_TRUE(stopOnSecondPage(form));
    button(form, "ButtonStartOver")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 240000));
    EXPECT_TRUE(editorText().startsWith(QStringLiteral("Page one\n\n\n\nMany words")))
        << editorText().toStdString();
    EXPECT_EQ(editorText().count(QStringLiteral("Page one")), 1);
    EXPECT_TRUE(editorText().endsWith(QStringLiteral("Page three\n")));
}

namespace
{

// A picture's mean grey level.
int meanGrey(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            sum += grey.constScanLine(y)[x];
    return grey.isNull() ? 0 : int(sum / (qint64(grey.width()) * grey.height()));
}

} // namespace

// The doubtful words of every page of a batch are marked, and F8 shows each
// with a piece of its own page: a clean white page, then a grey, grainy one.
TEST_F(BatchWindowTest, DoubtfulWordsOfEveryPageAreMarkedWithTheirOwnPage)
{
    const QString clean = renderPicture(file(QStringLiteral("clean.png")), {1400, 300},
                                        {{QStringLiteral("Code K7Q4Z reads"), {40, 80}, 64}});
    const QString poorSource = renderPicture(file(QStringLiteral("poor-source.png")), {1400, 300},
                                             {{QStringLiteral("Mark M3X8P here"), {40, 80}, 64}});
    QImage poor = QImage(poorSource).convertToFormat(QImage::Format_Grayscale8);
    quint32 seed = 7;
    for (int y = 0; y < poor.height(); ++y) {
        uchar* line = poor.scanLine(y);
        for (int x = 0; x < poor.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27) - 16;
            line[x] = uchar(std::clamp(int(line[x]) * 120 / 255 + 50 + grain, 0, 255));
        }
    }
    const QString low = file(QStringLiteral("poor.png"));
    ASSERT_TRUE(poor.save(low));
    TFormPDF* form = openForm({clean, low});
    ASSERT_TRUE(runToEnd(form));
    const QString text = editorText();
    const int secondPageLine =
        int(text.left(text.indexOf(QStringLiteral("\n\n\n\n"))).count(u'\n')) + 4;
    ASSERT_TRUE(text.contains(QStringLiteral("K7Q4Z")) && text.contains(QStringLiteral("M3X8P")))
        << text.toStdString();

    auto* editor = window->memo();
    QAction* next = action(QStringLiteral("NextDoubtfulWord1"));
    pages()->setCurrentIndex(1);
    QSet<int> pagesMarked;
    const int marks = editor->doubtfulMarks().count();
    ASSERT_GT(marks, 1);
    for (int step = 0; step < marks; ++step) {
        next->trigger();
        int line = 0, column = 0;
        editor->getCursorPosition(&line, &column);
        const int page = line >= secondPageLine ? 2 : 1;
        pagesMarked << page;
        ASSERT_TRUE(editor->wordPreview().isVisibleTo(editor))
            << editor->selectedText().toStdString();
        const int grey = meanGrey(editor->wordPreview().pixmap().toImage());
        if (page == 1)
            EXPECT_GT(grey, 200) << editor->selectedText().toStdString();
        else
            EXPECT_LT(grey, 190) << editor->selectedText().toStdString();
        // The view shows one page: it marks no box for a batch's word.
        EXPECT_TRUE(view()->markedBox().isNull());
    }
    EXPECT_EQ(pagesMarked, (QSet<int>{1, 2}));
}
