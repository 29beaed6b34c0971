// SPDX-License-Identifier: GPL-3.0-or-later
// The user's work on the first day: the question before unsaved text is
// lost, and the names taken from the source file.
#include "app/core/settingkeys.h"
#include "app/ui/memoeditor.h"
#include "batch/ui/pdfform.h"
#include "text/pdftext.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

class UnsavedTextTest : public WindowTest
{
protected:
    MemoEditor* editor() const { return child<MemoEditor>(QStringLiteral("Memo1")); }
    // Types text at the end of the editor, as the user does.
    void type(const QString& text)
    {
        pages()->setTabVisible(1, true);
        pages()->setCurrentIndex(1);
        editor()->setFocus();
        editor()->setCursorPosition(editor()->lines(), 0);
        QTest::keyClicks(editor(), text);
    }
    // Answers the save dialog of that objectName with path; records what it proposed.
    void answerSaveDialog(const QString& name, const QString& path, QString* proposed = nullptr)
    {
        onNextModal(name, [path, proposed](QWidget& modal) {
            auto& dialog = static_cast<QFileDialog&>(modal);
            if (proposed)
                *proposed = dialog.selectedFiles().value(0);
            dialog.selectFile(path);
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    }
    // Counts message boxes that open while the object lives (and closes them).
    int boxesDuring(const std::function<void()>& work)
    {
        ModalCloser closer;
        work();
        QTest::qWait(60);
        return int(closer.texts.size());
    }
};

} // namespace

// Cancel keeps the window and the text; Discard lets it go.
TEST_F(UnsavedTextTest, ClosingWithUnsavedTextAsksAndCancelKeepsTheWindow)
{
    editor()->replaceText(QStringLiteral("recognised words"));
    ASSERT_TRUE(window->hasUnsavedText());

    QString question;
    onNextModal(QStringLiteral("SaveChangesBox"), [&](QWidget& box) {
        question = static_cast<QMessageBox&>(box).text();
        box.findChild<QPushButton*>(QStringLiteral("SaveChangesCancel"))->click();
    });
    action(QStringLiteral("Exit1"))->trigger();
    EXPECT_EQ(question, QStringLiteral("Save changes?"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(editorText(), QStringLiteral("recognised words"));

    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesDiscard"));
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

// Nothing to lose, nothing to ask: an empty or blank editor, and a text
// that was saved (until it is edited again).
TEST_F(UnsavedTextTest, UnchangedOrEmptyEditorClosesWithoutAQuestion)
{
    EXPECT_FALSE(window->hasUnsavedText());
    editor()->replaceText(QStringLiteral("  \n\t"));
    EXPECT_FALSE(window->hasUnsavedText());

    editor()->replaceText(QStringLiteral("page text"));
    action(QStringLiteral("SaveasText2"))->setEnabled(true);
    const QString saved = file(QStringLiteral("page.txt"));
    answerSaveDialog(QStringLiteral("SaveDialog1"), saved);
    action(QStringLiteral("SaveasText2"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_FALSE(window->hasUnsavedText());

    type(QStringLiteral(" corrected"));
    EXPECT_TRUE(window->hasUnsavedText());
    editor()->replaceText(QStringLiteral("page text"));
    EXPECT_FALSE(window->hasUnsavedText());

    EXPECT_EQ(boxesDuring([&] { EXPECT_TRUE(window->close()); }), 0);
    EXPECT_FALSE(window->isVisible());
}

// Save in the question goes through the text save dialog; the window closes
// only when the file was written.
TEST_F(UnsavedTextTest, SaveInTheQuestionWritesTheTextBeforeClosing)
{
    editor()->replaceText(QStringLiteral("first line\nsecond line"));

    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesSave"));
    onNextModal(QStringLiteral("SaveDialog1"),
                [](QWidget& dialog) { QMetaObject::invokeMethod(&dialog, "reject"); });
    EXPECT_FALSE(window->close()) << "a cancelled save dialog keeps the window";
    EXPECT_TRUE(window->isVisible());

    const QString path = file(QStringLiteral("kept.txt"));
    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesSave"));
    answerSaveDialog(QStringLiteral("SaveDialog1"), path);
    EXPECT_TRUE(window->close());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("first line\nsecond line"));
}

// A new interface language restarts the application: the question comes
// first, and Cancel stores nothing and keeps the chooser.
TEST_F(UnsavedTextTest, LanguageChangeAsksBeforeTheRestart)
{
    createWindowInLanguage(QStringLiteral("en_US"));
    editor()->replaceText(QStringLiteral("text read a moment ago"));
    const QString before = setting(settings::kLanguageFile);

    bool asked = false;
    bool chooserStayed = false;
    onNextModal(QStringLiteral("TranslateForm"), [&](QWidget& chooser) {
        auto* combo = chooser.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("German")));
        // "Restart Application?" first, then the question about the text.
        onNextModal(QString(), [](QWidget& box) {
            static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
        });
        onNextModal(QStringLiteral("SaveChangesBox"), [&](QWidget& box) {
            asked = true;
            box.findChild<QPushButton*>(QStringLiteral("SaveChangesCancel"))->click();
            onNextModal(QStringLiteral("TranslateForm"), [&](QWidget& stillOpen) {
                chooserStayed = true;
                static_cast<QDialog&>(stillOpen).reject();
            });
        });
        chooser.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    action(QStringLiteral("Language1"))->trigger();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(chooserStayed);
    EXPECT_EQ(setting(settings::kLanguageFile), before);
    EXPECT_EQ(editorText(), QStringLiteral("text read a moment ago"));
}

// The restart after a new interface language closes the window: the answer
// already given holds, so "Save changes?" comes once.
TEST_F(UnsavedTextTest, LanguageChangeAsksAboutTheTextOnce)
{
    // Chooses a language and answers Discard; how many times the question came.
    const auto discardFor = [this](const QString& language) {
        int questions = 0;
        onNextModal(QStringLiteral("TranslateForm"), [&](QWidget& chooser) {
            auto* combo = chooser.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
            combo->setCurrentIndex(combo->findText(language));
            onNextModal(QString(), [](QWidget& box) {
                static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
            });
            onNextModal(QStringLiteral("SaveChangesBox"), [&](QWidget& box) {
                ++questions;
                box.findChild<QPushButton*>(QStringLiteral("SaveChangesDiscard"))->click();
            });
            chooser.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        action(QStringLiteral("Language1"))->trigger();
        return questions;
    };
    createWindowInLanguage(QStringLiteral("en_US"));
    editor()->replaceText(QStringLiteral("text read a moment ago"));
    ASSERT_EQ(discardFor(QStringLiteral("German")), 1);
    // Text edited after the answer is new work, and is asked about.
    type(QStringLiteral(" and edited"));
    EXPECT_EQ(boxesDuring([&] { EXPECT_FALSE(window->close()); }), 1);
    // What the restart does next: the window closes with the text the user
    // let go, without a second question.
    editor()->replaceText(QStringLiteral("text read a moment ago"));
    EXPECT_EQ(boxesDuring([&] { EXPECT_TRUE(window->close()); }), 0);
}

// Start replaces the editor's text: it asks first when the user changed it
// and did not save it, and asks nothing over a run's own text.
TEST_F(UnsavedTextTest, StartAsksBeforeReplacingTheUsersEdits)
{
    window->openPicture(renderPicture(file(QStringLiteral("words.png")), {900, 200},
                                      {{QStringLiteral("Plain words"), {40, 60}, 64}}));
    runRecognition();
    const QString read = editorText();
    ASSERT_TRUE(read.contains(QStringLiteral("words"))) << read.toStdString();
    EXPECT_EQ(boxesDuring([&] { runRecognition(); }), 0) << "a re-run over the text as read";

    type(QStringLiteral(" and a note"));
    const QString edited = editorText();
    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesCancel"));
    startButton()->click();
    EXPECT_FALSE(window->runState().running()) << "Cancel starts no run";
    EXPECT_EQ(editorText(), edited);

    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesDiscard"));
    runRecognition();
    EXPECT_EQ(editorText(), read);

    // Saved edits are not lost by a run: nothing to ask.
    type(QStringLiteral(" kept"));
    const QString saved = file(QStringLiteral("kept.txt"));
    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesSave"));
    answerSaveDialog(QStringLiteral("SaveDialog1"), saved);
    runRecognition();
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith("kept"));
    EXPECT_EQ(editorText(), read);
}

// The batch window's Start asks the same question.
TEST_F(UnsavedTextTest, BatchStartAsksBeforeReplacingTheUsersEdits)
{
    type(QStringLiteral("a note typed before any run"));
    const QString note = editorText();
    const QPointer<TFormPDF> form = window->openBatchWindow();
    form->addFile(renderPicture(file(QStringLiteral("page.png")), {900, 200},
                                {{QStringLiteral("Batch page"), {40, 60}, 64}}));
    auto* start = form->findChild<QPushButton*>(QStringLiteral("Button2"));
    ASSERT_NE(start, nullptr);
    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesCancel"));
    start->click();
    EXPECT_FALSE(form->runUnderWay());
    EXPECT_EQ(editorText(), note);

    clickInNextModal(QStringLiteral("SaveChangesBox"), QStringLiteral("SaveChangesDiscard"));
    start->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form || !form->runUnderWay(); }, 120000));
    EXPECT_TRUE(waitForIdle());
    EXPECT_TRUE(editorText().contains(QStringLiteral("page"))) << editorText().toStdString();
    if (form)
        form->close();
}

// A saved file's name names the format it holds: a name typed with another
// format's extension gets the command's own added, and a file that name
// change would replace is asked about.
TEST_F(UnsavedTextTest, ASavedFileIsNamedForTheFormatItHolds)
{
    editor()->replaceText(QStringLiteral("Dear reader"));
    const struct {
        const char* item;
        const char* dialog;
        const char* typed;
        const char* written;
        const char* starts;
    } cases[] = {{"SaveasPDF2", "SaveDialogPDF", "x.txt", "x.txt.pdf", "%PDF"},
                 {"SaveasText2", "SaveDialog1", "y.pdf", "y.pdf.txt", "Dear reader"},
                 {"SaveasDOC2", "SaveDialogWord", "z.docx", "z.docx", "PK"}};
    for (const auto& c : cases) {
        action(QLatin1String(c.item))->setEnabled(true);
        answerSaveDialog(QLatin1String(c.dialog), file(QLatin1String(c.typed)));
        action(QLatin1String(c.item))->trigger();
        QFile written(file(QLatin1String(c.written)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(written.readAll().startsWith(c.starts)) << c.written;
        if (qstrcmp(c.typed, c.written) != 0) {
            EXPECT_FALSE(QFileInfo::exists(file(QLatin1String(c.typed)))) << c.typed;
        }
    }

    // x.txt.pdf is there now: No keeps it as it was.
    const QByteArray before = [&] {
        QFile pdf(file(QStringLiteral("x.txt.pdf")));
        return pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
    }();
    editor()->replaceText(QStringLiteral("Another text"));
    answerSaveDialog(QStringLiteral("SaveDialogPDF"), file(QStringLiteral("x.txt")));
    onNextModal(QString(), [](QWidget& box) {
        static_cast<QMessageBox&>(box).button(QMessageBox::No)->click();
    });
    action(QStringLiteral("SaveasPDF2"))->trigger();
    QFile pdf(file(QStringLiteral("x.txt.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), before);
}

// The window is named after the open file; the save dialogs propose its
// name in the folder last used, and the exported PDF carries it as Title.
TEST_F(UnsavedTextTest, TheSourceFileNamesTheWindowTheSavesAndThePdfTitle)
{
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral(".png")));
    const QString picture = renderBlock(file(QStringLiteral("letter.png")), {120, 80});
    window->openPicture(picture);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("letter.png - ")))
        << window->windowTitle().toStdString();

    const QString folder = file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    window->context().setSettingsValue(settings::kInitialDir, folder);
    editor()->replaceText(QStringLiteral("Dear reader"));
    QAction* pdfItem = action(QStringLiteral("SaveasPDF2"));
    pdfItem->setEnabled(true);
    QString proposed;
    const QString pdf = folder + QStringLiteral("/letter.pdf");
    answerSaveDialog(QStringLiteral("SaveDialogPDF"), pdf, &proposed);
    pdfItem->trigger();
    EXPECT_EQ(proposed, pdf);
    EXPECT_EQ(pdfInfoField(pdf, QStringLiteral("Title")), QStringLiteral("letter.png"));

    const struct {
        const char* item;
        const char* dialog;
        const char* name;
    } cases[] = {{"SaveasText2", "SaveDialog1", "letter.txt"},
                 {"SaveasDOC2", "SaveDialogWord", "letter.doc"}};
    for (const auto& c : cases) {
        action(QLatin1String(c.item))->setEnabled(true);
        QString shown;
        onNextModal(QLatin1String(c.dialog), [&](QWidget& dialog) {
            shown = static_cast<QFileDialog&>(dialog).selectedFiles().value(0);
            QMetaObject::invokeMethod(&dialog, "reject");
        });
        action(QLatin1String(c.item))->trigger();
        EXPECT_EQ(shown, folder + u'/' + QLatin1String(c.name)) << c.item;
    }

    // Clear forgets the file.
    action(QStringLiteral("Clear1"))->trigger();
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("letter")));
}

// The searchable PDF is titled with the page's file name too.
TEST_F(UnsavedTextTest, TheSearchablePdfCarriesTheSourceNameAsTitle)
{
    window->openPicture(renderPicture(file(QStringLiteral("invoice 7.png")), {1200, 240},
                                      {{QStringLiteral("Invoice seven"), {40, 60}, 64}}));
    runRecognition();
    const QString pdf = file(QStringLiteral("searchable.pdf"));
    saveSearchablePdfThroughDialog(action(QStringLiteral("SaveasSearchablePDF2")), pdf);
    EXPECT_EQ(pdfInfoField(pdf, QStringLiteral("Title")), QStringLiteral("invoice 7.png"));
    // The searchable PDF holds the text as recognised, not the editor's: the
    // text still counts as unsaved.
    EXPECT_TRUE(window->hasUnsavedText());
}
