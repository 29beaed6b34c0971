// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/error.h"
#include "common/core/urlopener.h"
#include "pdftext.h"
#include "text/core/websearch.h"
#include "text/ui/commandfeedback.h"
#include "text/ui/editorcommands.h"
#include "text/ui/memotext.h"
#include "text/ui/savedialogs.h"
#include "text/ui/textcommands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace scrivo
{
namespace
{

// Returns the whole file, or an empty array when the file cannot be opened, so a missing file
// compares equal to an expected empty content.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next save dialog as a user would: act() looks at it, picks a
// file type or a name, and accepts or rejects it.
void answerNextSaveDialog(std::function<void(QFileDialog*)> act)
{
    // The save commands block in the dialog's modal event loop, and this unparented timer ticks
    // inside that loop every 10 ms until a file dialog is the active modal widget.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        // Before the command has opened its dialog, this is null or another widget, so the tick
        // returns and waits for the next one.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer is stopped before act() runs, so each call answers exactly one dialog.
        // deleteLater defers the deletion to the event loop, so the captured pointer stays valid
        // while this lambda finishes.
        poll->deleteLater();
        poll->stop();
        act(dialog);
    });
    poll->start(10);
}

void chooseFile(QFileDialog* dialog, const QString& path)
{
    // Calling the base QDialog::accept closes the dialog with this selection as given, so even a
    // path inside a folder that does not exist reaches the command.
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept checks the name
}

// A main-window editor as the application sets it up, sounds counted and
// web addresses captured instead of played and opened.
class TextCommands : public ::testing::Test
{
protected:
    // The font chosen here is what the PDF test expects memoPdfSettings to report back. The sound
    // player is swapped for a counter, and TearDown puts the earlier player back.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_memo = std::make_unique<QsciScintilla>();
        m_memo->setFont(QFont(QStringLiteral("Courier New"), 10));
        m_previousSound = setDefaultSoundPlayer([this] { ++m_sounds; });
    }
    void TearDown() override
    {
        setDefaultSoundPlayer(m_previousSound);
        // Every command that shows a busy pointer must take it off again, including when it
        // throws, as in the failed-write test.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "busy pointer left on";
    }
    // setText alone does not record the line-break convention; rememberLineBreak stores the one
    // this text uses, so later exports write it.
    void setMemoText(const QString& text)
    {
        m_memo->setText(text);
        rememberLineBreak(m_memo.get(), text);
    }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Holds every file the commands write; it is removed together with the fixture.
    QTemporaryDir m_dir;
    std::unique_ptr<QsciScintilla> m_memo;
    SoundPlayer m_previousSound;
    int m_sounds = 0;
};

// One expected save-dialog setup per kind: object name, filters in order, default suffix.
struct DialogCase {
    SaveDialogKind kind;
    const char* objectName;
    QStringList filters;
    const char* suffix;
};

TEST_F(TextCommands, SaveDialogsOfferTheirFileTypesFirstOneSelected)
{
    const DialogCase cases[] = {
        {SaveDialogKind::Text,
         "SaveDialog1",
         {QStringLiteral("Text File (*.txt)"), QStringLiteral("Any File (*.*)")},
         "txt"},
        {SaveDialogKind::Pdf,
         "SaveDialogPDF",
         {QStringLiteral("PDF File (*.pdf)"), QStringLiteral("Any File (*.*)")},
         "pdf"},
        {SaveDialogKind::Word,
         "SaveDialogWord",
         {QStringLiteral("DOC File (*.doc)"), QStringLiteral("DOCX File (*.docx)"),
          QStringLiteral("Any File (*.*)")},
         "doc"},
    };
    // Each dialog must open in save mode with its first filter selected and with overwrite
    // confirmation left on.
    for (const DialogCase& c : cases) {
        const std::unique_ptr<QFileDialog> dialog(createSaveDialog(nullptr, c.kind));
        EXPECT_EQ(dialog->objectName(), QLatin1String(c.objectName));
        EXPECT_EQ(dialog->nameFilters(), c.filters);
        EXPECT_EQ(dialog->selectedNameFilter(), c.filters.first());
        EXPECT_EQ(dialog->defaultSuffix(), QLatin1String(c.suffix));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }
}

TEST_F(TextCommands, SaveAsTextWritesTheConventionAndPlaysTheSound)
{
    // The CRLF text is written without its trailing break, the U+2028 text comes back as the
    // listed bytes, and an empty memo gives an empty file.
    const std::pair<const char16_t*, QByteArray> cases[] = {
        {u"abc\r\ndef\r\n", "abc\r\ndef"},
        {u"abc\u2028def", "abc\xE2\x80\xA8"
                          "def"},
        {u"", ""},
    };
    int expectedSounds = 0;
    for (const auto& [text, bytes] : cases) {
        setMemoText(QString::fromUtf16(text));
        // A name without extension gets the dialog's "txt".
        answerNextSaveDialog([this](QFileDialog* d) { chooseFile(d, path("saved")); });
        // Each completed save plays one sound, so the count rises by one per case. The file is
        // removed so that the next case writes it afresh.
        SaveasText1Click(nullptr, m_memo.get());
        EXPECT_EQ(fileBytes(path("saved.txt")), bytes);
        EXPECT_EQ(m_sounds, ++expectedSounds);
        QFile::remove(path("saved.txt"));
    }
}

TEST_F(TextCommands, CancelledDialogWritesNothingAndStaysSilent)
{
    setMemoText(QStringLiteral("text"));
    using Command = std::function<void()>;
    // All three export commands are cancelled in turn; none may play its sound or leave any file
    // in the folder.
    const Command commands[] = {
        [this] { SaveasText1Click(nullptr, m_memo.get()); },
        [this] { SaveasPDF1Click(nullptr, m_memo.get(), QStringLiteral("T")); },
        [this] { SaveasDOC1Click(nullptr, m_memo.get()); },
    };
    for (const Command& command : commands) {
        answerNextSaveDialog([](QFileDialog* d) { d->reject(); });
        command();
    }
    EXPECT_EQ(m_sounds, 0);
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(TextCommands, FailedWriteReportsTheFileAfterRestoringThePointer)
{
    setMemoText(QStringLiteral("text"));
    // chooseFile gets this path past the dialog, the write into the missing folder fails, and the
    // error must name the full path.
    const QString target = path("missing/out.txt");
    answerNextSaveDialog([&](QFileDialog* d) { chooseFile(d, target); });
    try {
        SaveasText1Click(nullptr, m_memo.get());
        ADD_FAILURE() << "no error";
    } catch (const ScrivoError& error) {
        EXPECT_TRUE(error.message().contains(target)) << error.message().toStdString();
    }
    EXPECT_EQ(m_sounds, 1); // the text export ends with its sound either way
}

// 46 lines joined with CRLF. With the fixture's font at 96 dpi the PDF has two pages and row46
// opens page 2, so page 1 holds rows 1 to 45.
TEST_F(TextCommands, SaveAsPdfUsesTheEditorFontAndTheTitleAsCreator)
{
    QStringList lines;
    for (int i = 1; i <= 46; ++i)
        lines.append(QStringLiteral("row%1").arg(i));
    setMemoText(lines.join(QStringLiteral("\r\n")));
    const PdfExportSettings settings = memoPdfSettings(m_memo.get(), QStringLiteral("T"));
    EXPECT_EQ(settings.dpi, 96);
    EXPECT_EQ(settings.pointSize, 10);
    EXPECT_EQ(settings.fontFamily, QStringLiteral("Courier New"));

    answerNextSaveDialog([this](QFileDialog* d) { chooseFile(d, path("out")); });
    // The title passed here must come out as the PDF's Creator field.
    SaveasPDF1Click(nullptr, m_memo.get(), QStringLiteral("BRINDLE - Scrivo"));
    const QString pdf = path("out.pdf");
    EXPECT_EQ(test::pdfInfoField(pdf, QStringLiteral("Creator")),
              QStringLiteral("BRINDLE - Scrivo"));
    const auto pages = test::pdfTextLines(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(1).at(0).text, QStringLiteral("row46"));
    EXPECT_EQ(m_sounds, 1);
}

TEST_F(TextCommands, WordDialogTypeDecidesTheExtensionAndTheFormat)
{
    // The first filter is DOC, so "report" becomes "report.doc" and its content starts as RTF.
    setMemoText(QStringLiteral("one\r\ntwo"));
    // The first type gives "report.doc", written as RTF.
    answerNextSaveDialog([this](QFileDialog* d) { chooseFile(d, path("report")); });
    SaveasDOC1Click(nullptr, m_memo.get());
    EXPECT_TRUE(fileBytes(path("report.doc")).startsWith("{\\rtf1"));

    // Choosing "DOCX File (*.docx)" gives "report.docx", a zip package.
    answerNextSaveDialog([this](QFileDialog* d) {
        auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // setCurrentIndex does not emit textActivated, which Qt sends only on user interaction, so
        // it is emitted by hand to act like a user picking the DOCX type.
        types->setCurrentIndex(1);
        emit types->textActivated(types->currentText());
        chooseFile(d, path("report"));
    });
    SaveasDOC1Click(nullptr, m_memo.get());
    EXPECT_TRUE(fileBytes(path("report.docx")).startsWith("PK\x03\x04"));
    EXPECT_EQ(m_sounds, 2);
}

TEST_F(TextCommands, SearchOpensTheQueryOrOnlyBeepsForABlankSelection)
{
    QStringList opened;
    // Addresses are captured instead of opened; returning true reports each hand-off as
    // successful.
    ScopedUrlOpener capture([&opened](const QUrl& url) {
        opened.append(url.toString(QUrl::FullyEncoded));
        return true;
    });
    struct Case {
        const char16_t* text;
        const char* query; // nullptr: only the sound
    };
    // The spaces around the text are trimmed and inner spaces become "+"; CR LF comes out as
    // "+%0A". A selection that is blank or only whitespace opens nothing and plays one sound.
    const Case cases[] = {
        {u"  hello world  ", "hello+world"},
        {u"abc\r\ndef", "abc+%0Adef"},
        {u"R&D 50% \u00DC", "R%26D+50%25+%C3%9C"},
        {u" \r\n \r\n ", nullptr},
        {u"", nullptr},
    };
    int beeps = 0;
    for (const Case& c : cases) {
        setMemoText(QString::fromUtf16(c.text));
        // The whole memo is selected because Search1Click searches the selection.
        m_memo->selectAll(true);
        opened.clear();
        Search1Click(m_memo.get());
        if (c.query) {
            EXPECT_EQ(opened, QStringList{webSearchPrefix() + QLatin1String(c.query)});
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ++beeps;
        }
        EXPECT_EQ(m_sounds, beeps);
    }
}

TEST_F(TextCommands, ClipboardCommandsActOnTheSelection)
{
    setMemoText(QStringLiteral("alpha beta"));
    // Trace: "alpha" (columns 0 to 5) is copied, then cut, leaving " beta". Pasting at column 5,
    // the end, gives " betaalpha", and deleting the selected first character gives "betaalpha".
    m_memo->setSelection(0, 0, 0, 5);
    Copy1Click(m_memo.get());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));
    Cut1Click(m_memo.get());
    EXPECT_EQ(m_memo->text(), QStringLiteral(" beta"));
    m_memo->setCursorPosition(0, 5);
    Paste1Click(m_memo.get());
    EXPECT_EQ(m_memo->text(), QStringLiteral(" betaalpha"));
    m_memo->setSelection(0, 0, 0, 1);
    Delete1Click(m_memo.get());
    EXPECT_EQ(m_memo->text(), QStringLiteral("betaalpha"));

    // Without a selection Cut, Copy and Delete change nothing.
    m_memo->setCursorPosition(0, 2);
    // The clipboard is preset so a later check shows that Cut and Copy without a selection left it
    // alone.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    Cut1Click(m_memo.get());
    Copy1Click(m_memo.get());
    Delete1Click(m_memo.get());
    EXPECT_EQ(m_memo->text(), QStringLiteral("betaalpha"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));

    SelectAll1Click(m_memo.get());
    EXPECT_EQ(m_memo->selectedText(), QStringLiteral("betaalpha"));
}

TEST(MemoText, LineBreakFollowsTheLastReplacingText)
{
    QsciScintilla memo;
    // Before any text is remembered the break is "\n"; "a\rb" switches it to "\r".
    EXPECT_EQ(memoLineBreak(&memo), QStringLiteral("\n"));
    rememberLineBreak(&memo, QStringLiteral("a\rb"));
    EXPECT_EQ(memoLineBreak(&memo), QStringLiteral("\r"));
    memo.setText(QStringLiteral("x\r\ny\r\n"));
    // Even with "\r" remembered, the CRLF text splits into two lines without a trailing empty one,
    // so the split does not rest on the remembered break alone.
    EXPECT_EQ(memoLines(&memo), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

// Many edits (a clear, each page's text, the joined text) become one step:
// one undo gives the text before them back, one redo the text after them,
// and the history before them stays.
TEST(MemoText, FoldedEditsAreOneUndoStep)
{
    // Appended as typing does (QsciScintilla::append empties the history).
    const auto add = [](QsciScintilla& memo, const char* text) {
        // SCI_APPENDTEXT takes a byte length; for these ASCII literals strlen equals the UTF-8
        // byte count.
        memo.SendScintilla(QsciScintilla::SCI_APPENDTEXT, std::strlen(text), text);
    };
    QsciScintilla memo;
    add(memo, "typed first");
    // Emptying the history here makes "typed first" the oldest state that undo can reach.
    memo.SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    add(memo, ", then corrected");
    const QString before = memo.text();
    memo.SendScintilla(QsciScintilla::SCI_CLEARALL);
    add(memo, "page one");
    memo.selectAll();
    memo.replaceSelectedText(QStringLiteral("page one\n\npage two"));
    // The clear, the append and the replacement, three edits in all, are folded into one step back
    // to "before".
    foldEditsSince(&memo, before);
    EXPECT_EQ(memo.text(), QStringLiteral("page one\n\npage two"));
    memo.undo();
    EXPECT_EQ(memo.text(), before);
    memo.redo();
    EXPECT_EQ(memo.text(), QStringLiteral("page one\n\npage two"));
    // The first undo reverts the folded step; the second reverts ", then corrected", which shows
    // the older history survived the fold.
    memo.undo();
    memo.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("typed first"));

    // A clear that emptied the history: one undo still gives the text before.
    memo.clear();
    add(memo, "batch text");
    foldEditsSince(&memo, QStringLiteral("typed first"));
    memo.undo();
    EXPECT_EQ(memo.text(), QStringLiteral("typed first"));
    memo.redo();
    EXPECT_EQ(memo.text(), QStringLiteral("batch text"));

    // No change: nothing is added to the history.
    QsciScintilla same;
    add(same, "kept");
    foldEditsSince(&same, QStringLiteral("kept"));
    same.undo();
    // Had the fold added a step, undo would undo that no-op and leave "kept". The empty text shows
    // only the append was in the history.
    EXPECT_EQ(same.text(), QString());
}

TEST(SaveDialogs, ProposeTheSourceNameWithTheFormatsExtensionInTheFolderLastUsed)
{
    QTemporaryDir dir;
    const struct {
        SaveDialogKind kind;
        const char* name;
    } cases[] = {{SaveDialogKind::Text, "scan 12.txt"},
                 {SaveDialogKind::Pdf, "scan 12.pdf"},
                 {SaveDialogKind::Word, "scan 12.doc"},
                 {SaveDialogKind::SearchablePdf, "scan 12.pdf"}};
    for (const auto& c : cases) {
        // The suggestion is the source name plus the extension of the kind; the searchable PDF
        // kind also gets ".pdf".
        EXPECT_EQ(suggestedFileName(c.kind, QStringLiteral("scan 12")), QLatin1String(c.name));
        const std::unique_ptr<QFileDialog> dialog(
            createSaveDialog(nullptr, c.kind, {dir.path(), QStringLiteral("scan 12")}));
        // Given a folder and a source name, the dialog opens in that folder with the suggested
        // file already selected.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(dialog->selectedFiles().value(0), dir.filePath(QLatin1String(c.name)));
    }
    // An empty source name gives no suggestion.
    EXPECT_TRUE(suggestedFileName(SaveDialogKind::Text, QString()).isEmpty());
}

} // namespace
} // namespace scrivo
