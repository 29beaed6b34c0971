// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without recognition: controls, availability, loading,
// pasting, dropping, region selection, keyboard and button menus.
#include "app/core/settingkeys.h"
#include "app/core/windowsize.h"
#include "app/ui/memoeditor.h"
#include "app/ui/runclock.h"
#include "app/ui/statuslabel.h"
#include "common/core/error.h"
#include "common/ui/buttonmenu.h"
#include "support/test_support.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

// Checks the main window without running recognition: that named controls and menu items exist,
// the start state, stored settings read at creation and written on change, how pictures arrive by
// open, drop and paste, the selection frame, button menus and the bottom row's layout. Most tests
// use the WindowTest fixture, whose window, view(), shape(), pages(), action() and child() reach
// the window's parts by object name, and whose createWindow() rebuilds the window so that stored
// settings are read again. Two helpers fill the clipboard and write raw bytes, so that damaged or
// non-picture files can be offered. Dialogs that block are driven by zero-delay timers queued
// before the call that opens them; such a timer fires once an event loop runs, which is inside the
// dialog's own loop while it is shown modally. A few plain tests check pure helpers: the button
// menu guard, caption fitting, elapsed-time text and the first window size.
void setClipboard(const QImage& image, const QStringList& files)
{
    // The clipboard takes ownership of the QMimeData it is given, so the data is allocated with
    // new and never deleted here.
    auto* data = new QMimeData;
    // A null image leaves the image format out, so a test can offer only copied files.
    if (!image.isNull())
        data->setImageData(image);
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    // An empty list sets no URLs, so a test can offer only a picture; passing both tests which of
    // the two paste prefers.
    if (!urls.isEmpty())
        data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    // Only the open is checked; how many bytes were written is not.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return bytes;
}

} // namespace

TEST_F(WindowTest, EveryNamedControlAndMenuItemExists)
{
    // Every object name the window must expose. The loop reports each missing name on its own, so
    // one absent control does not hide the others.
    const char* names[] = {"Panel2",
                           "ButtonLoad",
                           "ButtonImage",
                           "ButtonScan",
                           "ButtonSave",
                           "PageControl1",
                           "TabSheet1",
                           "TabSheet2",
                           "Image1",
                           "PanelShape",
                           "Memo1",
                           "Panel1",
                           "ButtonStart",
                           "Label1",
                           "ComboBox1",
                           "Button5",
                           "CheckBox1",
                           "ProgressBar1",
                           "StatusBar1",
                           "TimerChecker",
                           "OpenDialog1",
                           "File1",
                           "Image2",
                           "Settings1",
                           "Help1",
                           "PDFEngine1",
                           "OCREngine1",
                           "OCRMode1",
                           "PopupMenu1",
                           "PopupMenu2",
                           "PopupMenuSave",
                           "PopupMenuScanners",
                           "PopupMenuLang",
                           "PopupMenuImage",
                           "More1",
                           "Clear1",
                           "LoadImageFile1",
                           "ExtractPDFFiles1",
                           "SaveasText2",
                           "SaveasPDF2",
                           "SaveasDOC2",
                           "Exit1",
                           "LoadClipboardImage2",
                           "ApplyContrastEnhancement1",
                           "ApplyNoiseReduction1",
                           "ConverttoBlackandWhite1",
                           "ConverttoGrayscale1",
                           "DecreaseBrightness1",
                           "EnhanceBrightness1",
                           "RotateRight1",
                           "RotateLeft1",
                           "RotateUpsideDown1",
                           "FlipVertical1",
                           "FlipHorizontal1",
                           "AutomaticallyDownscaleLargeImages1",
                           "ShowErrorDetails1",
                           "PDFium1",
                           "Xpdf1",
                           "Auto1",
                           "esseract1",
                           "LSTM1",
                           "Combined1",
                           "ReadSingleBlock1",
                           "FindSparseText1",
                           "DetectLayout1",
                           "RefreshScannerList1",
                           "ResettoDefaults1",
                           "Help2",
                           "UpdateNotifications1",
                           "Language1",
                           "SendFeedback1",
                           "About1",
                           "LoadMultipleFiles1",
                           "SaveasText1",
                           "SaveasPDF1",
                           "SaveasDOC1",
                           "Search1",
                           "Cut1",
                           "Copy1",
                           "Paste1",
                           "Delete1",
                           "SelectAll1",
                           "SaveImage1",
                           "Arabic1",
                           "Urdu1",
                           "amil1"};
    for (const char* name : names)
        EXPECT_NE(window->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    // QMenu::actions() also lists separators, so these counts fix the language menu at 18 entries
    // and More1 at 27, separators included.
    EXPECT_EQ(child<QMenu>(QStringLiteral("PopupMenuLang"))->actions().size(), 18);
    EXPECT_EQ(child<QMenu>(QStringLiteral("More1"))->actions().size(), 27);
    // The caption must match exactly, including the degree sign.
    EXPECT_EQ(action(QStringLiteral("RotateRight1"))->text(), QStringLiteral("Rotate Right 90°"));
    EXPECT_EQ(action(QStringLiteral("Language1"))->text(), QStringLiteral("Language..."));
}

TEST_F(WindowTest, StartState)
{
    // Start stays disabled until a picture is in the view; the open and paste tests below check
    // that it becomes enabled.
    EXPECT_FALSE(startButton()->isEnabled());
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
    EXPECT_TRUE(toolButton(QStringLiteral("ButtonSave"))->isHidden());
    // Tab 1 is the text tab, hidden until a test or a run shows it.
    EXPECT_FALSE(pages()->isTabVisible(1));
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_TRUE(shape()->isHidden());
    for (const char* name : {"SaveasText2", "SaveasPDF2", "SaveasDOC2"})
        EXPECT_FALSE(action(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(action(QStringLiteral("UpdateNotifications1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("Auto1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("DetectLayout1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("PDFium1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("ExtractPDFFiles1"))->isEnabled());
    // Usable once the update check has read its store.
    EXPECT_FALSE(action(QStringLiteral("UpdateNotifications1"))->isEnabled());
    // The tests' SANE configuration has no scanners.
    EXPECT_FALSE(toolButton(QStringLiteral("ButtonScan"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("RefreshScannerList1"))->isEnabled());
    EXPECT_TRUE(toolButton(QStringLiteral("Button5"))->isEnabled());
    auto* combo = child<QComboBox>(QStringLiteral("ComboBox1"));
    // At start the drop-down holds exactly one language.
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("English"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("BRINDLE - Scrivo"));
    // From the bottom up: status bar, progress bar, recognition row.
    auto* progress = child<QWidget>(QStringLiteral("ProgressBar1"));
    auto* row = child<QWidget>(QStringLiteral("Panel1"));
    auto* status = child<QWidget>(QStringLiteral("StatusBar1"));
    // Maps each widget's origin into window coordinates, so widgets with different parents can be
    // compared; a smaller y means higher up.
    const auto top = [this](QWidget* w) { return w->mapTo(window.get(), QPoint(0, 0)).y(); };
    EXPECT_LT(top(row), top(progress));
    EXPECT_LT(top(progress), top(status));
}

TEST_F(WindowTest, StoredSettingsAreAppliedAtCreation)
{
    // Values go into the context's store first; createWindow() then builds a new window, which
    // reads them at creation.
    window->context().setSettingsValue(settings::kMultilingual, QStringLiteral("ON"));
    window->context().setSettingsValue(settings::kDownscale, QStringLiteral("OFF"));
    window->context().setSettingsValue(settings::kPdfEngine, QStringLiteral("Xpdf"));
    window->context().setSettingsValue(settings::kShowErrorDetails, QStringLiteral("ON"));
    createWindow();
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
    EXPECT_FALSE(action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("Xpdf1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("ShowErrorDetails1"))->isChecked());

    // Lower-case values are not the stored words.
    window->context().setSettingsValue(settings::kMultilingual, QStringLiteral("on"));
    window->context().setSettingsValue(settings::kPdfEngine, QStringLiteral("xpdf"));
    createWindow();
    // With "on" and "xpdf" the stored words do not match, so CheckBox1 stays off and PDFium1, the
    // default engine, stays checked: the values are compared case-sensitively.
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
    EXPECT_TRUE(action(QStringLiteral("PDFium1"))->isChecked());
}

// A damaged settings file is named once, with where it went, and the
// settings that could be read still apply.
TEST_F(WindowTest, DamagedSettingsAreReportedOnceAndTheirReadableLinesApply)
{
    const QString path = dataFolder() + QStringLiteral("settings.ini");
    // The file has a readable Multilingual line and a Tessdata line that the test expects to be
    // treated as damage.
    ASSERT_TRUE(test::writeFileBytes(path, "[Settings]\r\nMultilingual=ON\r\nTessdata=\xFF\r\n"));
    createWindow();
    // Multilingual=ON still applies although another line of the same file is damaged.
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
    ModalCloser closer;
    window->showStartupNotice();
    // Exactly one notice is expected, and it must name the path the damaged file was moved to, the
    // settings path with ".damaged" appended.
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].contains(path + QStringLiteral(".damaged")))
        << closer.texts[0].toStdString();

    createWindow(); // the fresh file is intact
    window->showStartupNotice();
    // The count stays at one: the rebuilt window found an intact file and showed no second notice.
    EXPECT_EQ(closer.texts.size(), 1);
}

TEST_F(WindowTest, SettingsItemsStoreTheirStateAtOnce)
{
    // Each trigger toggles the item and writes the setting at once, so two triggers return the
    // value to ON.
    action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->trigger();
    EXPECT_EQ(setting(settings::kDownscale), QStringLiteral("OFF"));
    action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->trigger();
    EXPECT_EQ(setting(settings::kDownscale), QStringLiteral("ON"));
    action(QStringLiteral("Xpdf1"))->trigger();
    EXPECT_EQ(setting(settings::kPdfEngine), QStringLiteral("Xpdf"));
    // Xpdf1 and PDFium1 exclude each other, as do LSTM1 and Auto1 below.
    EXPECT_FALSE(action(QStringLiteral("PDFium1"))->isChecked());
    action(QStringLiteral("LSTM1"))->trigger();
    EXPECT_FALSE(action(QStringLiteral("Auto1"))->isChecked());
    child<QCheckBox>(QStringLiteral("CheckBox1"))->click();
    EXPECT_EQ(setting(settings::kMultilingual), QStringLiteral("ON"));
}

// The choices a run takes are one value, read from the menus, the
// drop-down and Multilingual; the batch's settings are made from it.
TEST_F(WindowTest, MenuChoicesFormTheOcrOptionsValue)
{
    // The defaults form the starting value: default engine mode, automatic page segmentation with
    // OSD, one language at index 0, downscaling and the built-in PDF engine on.
    const OcrOptions start = window->currentOcrOptions();
    EXPECT_EQ(start.engineMode, TOcrEngineMode::oemDefault);
    EXPECT_EQ(start.pageMode, TessPageSegMode::PSM_AUTO_OSD);
    EXPECT_FALSE(start.language.multilingual);
    EXPECT_EQ(start.language.selectedIndex, 0);
    EXPECT_TRUE(start.downscale);
    EXPECT_TRUE(start.builtInPdf);

    // Each trigger or click below changes one field, so the checks that follow can match them one
    // to one.
    action(QStringLiteral("LSTM1"))->trigger();
    action(QStringLiteral("FindSparseText1"))->trigger();
    action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->trigger();
    action(QStringLiteral("CleanUpPagesAutomatically1"))->trigger();
    action(QStringLiteral("UseAllProcessorCores1"))->trigger();
    action(QStringLiteral("Xpdf1"))->trigger();
    child<QCheckBox>(QStringLiteral("CheckBox1"))->click();

    const OcrOptions changed = window->currentOcrOptions();
    EXPECT_EQ(changed.engineMode, TOcrEngineMode::oemLSTMOnly);
    EXPECT_EQ(changed.pageMode, TessPageSegMode::PSM_SPARSE_TEXT_OSD);
    EXPECT_FALSE(changed.downscale);
    // The defaults of cleanUp and parallel are not fixed here, so the test only asserts that one
    // trigger changed each of them.
    EXPECT_NE(changed.cleanUp, start.cleanUp);
    EXPECT_NE(changed.parallel, start.parallel);
    EXPECT_FALSE(changed.builtInPdf);
    EXPECT_TRUE(changed.language.multilingual);

    // The batch settings are built from the same choices, so each field must equal its counterpart
    // in the changed options.
    const BatchSettings batch = window->runController().batchSettings();
    EXPECT_EQ(batch.downscale, changed.downscale);
    EXPECT_EQ(batch.cleanUp, changed.cleanUp);
    EXPECT_EQ(batch.parallel, changed.parallel);
    EXPECT_EQ(batch.pdf.builtIn, changed.builtInPdf);
    EXPECT_EQ(batch.pdf.dpi, changed.pdfDpi);
}

// One downscale case: the size of the written picture, whether the option stays on, and the size
// the view must show.
struct DownscaleCase {
    QSize file;
    bool downscale;
    QSize shown;
};

class WindowDownscale : public WindowTest, public ::testing::WithParamInterface<DownscaleCase>
{
};

TEST_P(WindowDownscale, OpenedPictureFollowsTheOption)
{
    const DownscaleCase& c = GetParam();
    // The option is on by default, so a single trigger turns it off.
    if (!c.downscale)
        action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->trigger();
    window->openPicture(renderBlock(file(QStringLiteral("big.png")), c.file));
    EXPECT_EQ(view()->picture().size(), c.shown);
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_EQ(pages()->currentIndex(), 0);
}

// Worked cases: 4000x1001 shrinks to width 2000 and height 1001/2 = 500.5, shown as 500, while
// 4000x1003 gives 501.5, shown as 502, so a half goes to the even neighbour; 3000x1001 gives
// 1001*2000/3000 = 667.33, shown as 667; 2000x2000 stays whole, and with the option off 4000x1003
// stays whole.
INSTANTIATE_TEST_SUITE_P(Cases, WindowDownscale,
                         ::testing::Values(DownscaleCase{{2000, 2000}, true, {2000, 2000}},
                                           DownscaleCase{{4000, 1001}, true, {2000, 500}},
                                           DownscaleCase{{4000, 1003}, true, {2000, 502}},
                                           DownscaleCase{{3000, 1001}, true, {2000, 667}},
                                           DownscaleCase{{4000, 1003}, false, {4000, 1003}}));

TEST_F(WindowTest, PdfOpensABatchWindowAndThePictureStays)
{
    window->openPicture(renderBlock(file(QStringLiteral("a.png")), {100, 80}));
    const QImage before = view()->picture();
    // A PDF path, here with an upper-case suffix, opens exactly one batch window (object name
    // FormPDF) and leaves the current picture untouched.
    window->openPicture(file(QStringLiteral("REPORT.PDF")));
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("FormPDF")).size(), 1);
    EXPECT_EQ(view()->picture(), before);
}

TEST_F(WindowTest, DropOpensTheLastFileAndADamagedFileChangesNothing)
{
    const QString a = renderBlock(file(QStringLiteral("a.png")), {100, 80});
    const QString b = renderBlock(file(QStringLiteral("b.png")), {60, 40});
    // Of two dropped files only the last one, b.png at 60x40, ends up in the view.
    dropFiles(window.get(), {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    EXPECT_EQ(view()->picture().size(), QSize(60, 40));
    EXPECT_TRUE(startButton()->isEnabled());

    // A visible frame survives a drop.
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(view(), QPoint(40, 40));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_FALSE(shape()->isHidden());

    // A truncated picture and a plain text file: each drop must throw ScrivoError and leave the
    // 60x40 picture in place.
    writeBytes(file(QStringLiteral("broken.png")), "\x89PNG\r\n\x1a\n truncated");
    writeBytes(file(QStringLiteral("notes.txt")), "just text");
    for (const QString& bad :
         {file(QStringLiteral("broken.png")), file(QStringLiteral("notes.txt"))}) {
        EXPECT_THROW(dropFiles(window.get(), {QUrl::fromLocalFile(bad)}), ScrivoError);
        EXPECT_EQ(view()->picture().size(), QSize(60, 40));
    }
    // The frame drawn before also survives both failed drops.
    EXPECT_FALSE(shape()->isHidden());
}

TEST_F(WindowTest, FailedOpenLeavesStartDisabledAndTheTabAlone)
{
    writeBytes(file(QStringLiteral("broken.jpg")), "not a jpeg");
    // The failed open throws and leaves Start disabled with no picture in the view.
    EXPECT_THROW(window->openPicture(file(QStringLiteral("broken.jpg"))), ScrivoError);
    EXPECT_FALSE(startButton()->isEnabled());
    EXPECT_FALSE(view()->hasPicture());
}

TEST_F(WindowTest, PastePrefersAnImageToCopiedFiles)
{
    const QString good = renderBlock(file(QStringLiteral("good.png")), {30, 30});
    // A fully transparent ARGB picture, so the white check below shows how transparency is
    // flattened.
    QImage clip(120, 90, QImage::Format_ARGB32);
    clip.fill(Qt::transparent);
    // Both a picture and a good file are offered; the 120x90 size proves the picture won.
    setClipboard(clip, {good});
    window->ButtonImageClick();
    EXPECT_EQ(view()->picture().size(), QSize(120, 90));
    // The pasted picture is an RGB bitmap: its transparent parts are white.
    EXPECT_EQ(view()->picture().pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_TRUE(startButton()->isEnabled());
}

TEST_F(WindowTest, PasteWalksCopiedFilesToTheFirstGoodPicture)
{
    writeBytes(file(QStringLiteral("first.txt")), "text");
    writeBytes(file(QStringLiteral("second.png")), "damaged");
    const QString third = renderBlock(file(QStringLiteral("third.jpg")), {64, 48});
    window->openPicture(renderBlock(file(QStringLiteral("old.png")), {200, 200}));
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(view(), QPoint(50, 50));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_FALSE(shape()->isHidden());

    // The text file is skipped, the damaged PNG is skipped, and third.jpg at 64x48 is the first
    // that loads.
    setClipboard(QImage(),
                 {file(QStringLiteral("first.txt")), file(QStringLiteral("second.png")), third});
    window->ButtonImageClick();
    EXPECT_EQ(view()->picture().size(), QSize(64, 48));
    // Unlike a failed drop, a successful paste replaces the picture and hides the frame drawn on
    // the old one.
    EXPECT_TRUE(shape()->isHidden());
}

TEST_F(WindowTest, PasteWithNothingUsableChangesNothing)
{
    // A PDF on the clipboard is not pasted, although opening a PDF path starts a batch window.
    writeBytes(file(QStringLiteral("scan.pdf")), "%PDF-1.4");
    setClipboard(QImage(), {file(QStringLiteral("scan.pdf"))});
    window->ButtonImageClick();
    EXPECT_FALSE(view()->hasPicture());
    EXPECT_FALSE(startButton()->isEnabled());
    // Plain text on the clipboard gives no picture either.
    QGuiApplication::clipboard()->setText(QStringLiteral("words"));
    window->ButtonImageClick();
    EXPECT_FALSE(view()->hasPicture());
}

TEST_F(WindowTest, CtrlVPastesAPictureExceptOnTheTextTab)
{
    // Ctrl+V and Ctrl+Shift+V paste while the picture tab is current; on the text tab Ctrl+V is
    // left to the editor; a plain V never pastes.
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool textTab;
        bool pasted;
    } cases[] = {{Qt::ControlModifier, false, true},
                 {Qt::ControlModifier | Qt::ShiftModifier, false, true},
                 {Qt::ControlModifier, true, false},
                 {Qt::NoModifier, false, false}};
    for (const auto& c : cases) {
        // Each round starts with an empty view, so hasPicture() reflects only this round's key
        // press.
        window->Clear1Click();
        pages()->setTabVisible(1, true);
        pages()->setCurrentIndex(c.textTab ? 1 : 0);
        setClipboard(QImage(30, 20, QImage::Format_RGB32), {});
        // The key goes to the focused widget: the editor on the text tab, a tool button otherwise.
        QWidget* focus = c.textTab ? child<QWidget>(QStringLiteral("Memo1"))
                                   : toolButton(QStringLiteral("ButtonLoad"));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_V, c.modifiers);
        EXPECT_EQ(view()->hasPicture(), c.pasted) << int(c.modifiers) << c.textTab;
    }
}

TEST_F(WindowTest, ClearReturnsToTheStartStateButKeepsTheText)
{
    window->openPicture(renderBlock(file(QStringLiteral("a.png")), {100, 80}));
    auto* editor = child<MemoEditor>(QStringLiteral("Memo1"));
    editor->replaceText(QStringLiteral("kept text"));
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    EXPECT_FALSE(toolButton(QStringLiteral("ButtonSave"))->isHidden());
    // Checking the box stores ON at once; the assertion confirms this before Clear runs.
    child<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(true);
    ASSERT_EQ(setting(settings::kMultilingual), QStringLiteral("ON"));

    // Clear hides the text tab, the save button and the picture, empties the status, resets
    // Multilingual to OFF, and keeps the editor's text.
    action(QStringLiteral("Clear1"))->trigger();
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_FALSE(pages()->isTabVisible(1));
    EXPECT_TRUE(toolButton(QStringLiteral("ButtonSave"))->isHidden());
    EXPECT_FALSE(startButton()->isEnabled());
    EXPECT_FALSE(view()->hasPicture());
    EXPECT_TRUE(window->statusText().isEmpty());
    EXPECT_EQ(setting(settings::kMultilingual), QStringLiteral("OFF"));
    EXPECT_EQ(editor->text(), QStringLiteral("kept text"));
}

TEST_F(WindowTest, LoadFileFromTheMenuBeepsOnlyWhenTheButtonIsDisabled)
{
    // With ButtonLoad disabled the menu item refuses, so no modal dialog is left active.
    toolButton(QStringLiteral("ButtonLoad"))->setEnabled(false);
    window->LoadImageFile1Click(); // a beep; no dialog opens
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WindowTest, OpenDialogStartsInInitialDirAndRemembersTheFolder)
{
    // The picture is made inside the samples folder beside the executable, the folder the dialog
    // is expected to start in and to store afterwards.
    const QString samples = exeDir() + QStringLiteral("/samples");
    const QString picture = renderBlock(samples + QStringLiteral("/page.png"), {80, 60});
    window->openPicture(picture);
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(view(), QPoint(60, 60));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_FALSE(shape()->isHidden());

    auto* dialog = child<QFileDialog>(QStringLiteral("OpenDialog1"));
    QString startedIn;
    // Runs inside the dialog's event loop: records where it started, selects the picture and
    // accepts through the accept slot.
    QTimer::singleShot(0, dialog, [&] {
        startedIn = dialog->directory().absolutePath();
        dialog->selectFile(picture);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window->ButtonLoadClick();
    EXPECT_EQ(startedIn, samples);
    EXPECT_EQ(setting(settings::kInitialDir), samples);
    // Loading through the dialog hides the frame drawn on the previous picture.
    EXPECT_TRUE(shape()->isHidden());
    EXPECT_EQ(view()->picture().size(), QSize(80, 60));
}

// The name field's completion list is open when the dialog is accepted:
// afterwards it is not left on screen over the main window.
TEST_F(WindowTest, OpenDialogLeavesNoCompletionListBehind)
{
    const QString samples = exeDir() + QStringLiteral("/samples");
    renderBlock(samples + QStringLiteral("/page.png"), {80, 60});
    renderBlock(samples + QStringLiteral("/pages.png"), {80, 60});
    auto* dialog = child<QFileDialog>(QStringLiteral("OpenDialog1"));
    // QPointer turns to null if the popup is deleted, so the check after the wait cannot touch a
    // dangling pointer.
    QPointer<QAbstractItemView> popup;
    bool shown = false;
    QTimer::singleShot(0, dialog, [&] {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Without such a field or completer nothing is typed, shown stays false and the ASSERT
        // after the dialog fails.
        if (name && name->completer()) {
            name->setFocus();
            // The whole name, so that accepting opens it (a name of no file
            // would ask a question of its own); the list still offers it.
            QTest::keyClicks(name, QStringLiteral("page.png"));
            popup = name->completer()->popup();
            // The folder is read in the background; the list follows.
            shown = QTest::qWaitFor(
                [&] {
                    // complete() is repeated on every poll, since the list only has entries once
                    // the folder has been read.
                    name->completer()->complete();
                    return popup->isVisible();
                },
                5000);
        }
        // Queued, so accept runs after this lambda returns, while the completion list is still
        // open.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    window->ButtonLoadClick();
    ASSERT_TRUE(shown);
    EXPECT_EQ(view()->picture().size(), QSize(80, 60));
    // Gives the window 200 ms to hide the list before it is checked.
    QTest::qWait(200);
    ASSERT_FALSE(popup.isNull());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(WindowTest, SaveImageWritesJpegUnlessThePngSuffixIsChosen)
{
    window->openPicture(renderBlock(file(QStringLiteral("a.png")), {100, 80}));
    // Three names: .jpeg and .tif must give JPEG, and the upper-case .PNG must give PNG, so the
    // suffix is matched without regard to case.
    for (const QString& name :
         {QStringLiteral("scan.jpeg"), QStringLiteral("scan.PNG"), QStringLiteral("scan.tif")}) {
        QString dialogName;
        // The timer is on the window because the save dialog is found only once it is the active
        // modal widget; its object name is checked after the trigger returns.
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialogName = dialog->objectName();
            dialog->selectFile(file(name));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        action(QStringLiteral("SaveImage1"))->trigger();
        EXPECT_EQ(dialogName, QStringLiteral("SavePictureDialog1"));
        QFile saved(file(name));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray head = saved.read(4);
        // The first bytes are compared with the PNG and JPEG signatures; each file must carry
        // exactly one of the two.
        EXPECT_EQ(head.startsWith("\x89PNG"), name.endsWith(QStringLiteral(".PNG")));
        EXPECT_EQ(head.startsWith("\xff\xd8"), !name.endsWith(QStringLiteral(".PNG")));
    }
}

// One drag: press point, release point, whether the frame must show, and its expected geometry.
struct DragCase {
    QPoint from;
    QPoint to;
    bool visible;
    QRect frame;
};

class WindowDrag : public WindowTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(WindowDrag, FrameFollowsTheFivePixelRule)
{
    const DragCase& c = GetParam();
    QTest::mousePress(view(), Qt::LeftButton, {}, c.from);
    QTest::mouseMove(view(), c.to);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, c.to);
    // Worked cases: (10,10) to (16,16) gives a visible 6x6 frame, while (16,15) gives a height of
    // 5 and (15,50) a width of 5, and both stay hidden, so each side must exceed 5 pixels. A drag
    // up and to the left gives the same rectangle as the drag down and to the right.
    EXPECT_EQ(!shape()->isHidden(), c.visible);
    if (c.visible) {
        EXPECT_EQ(shape()->geometry(), c.frame);
    }
    // No override cursor may be left behind once the drag ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowDrag,
    ::testing::Values(DragCase{{10, 10}, {16, 16}, true, {10, 10, 6, 6}},
                      DragCase{{10, 10}, {16, 15}, false, {}},
                      DragCase{{10, 10}, {15, 50}, false, {}},
                      DragCase{{300, 200}, {100, 50}, true, {100, 50, 200, 150}},
                      DragCase{{100, 50}, {300, 200}, true, {100, 50, 200, 150}}));

TEST_F(WindowTest, FrameIsHiddenByClicksAndResizesButNotByARightClick)
{
    // The drag makes a 100x70 frame at (20,20).
    const auto drag = [this] {
        QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(view(), QPoint(120, 90));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(120, 90));
        ASSERT_FALSE(shape()->isHidden());
    };
    drag();
    QTest::mousePress(view(), Qt::RightButton, {}, QPoint(150, 150));
    QTest::mouseRelease(view(), Qt::RightButton, {}, QPoint(150, 150));
    EXPECT_FALSE(shape()->isHidden());
    EXPECT_EQ(shape()->geometry(), QRect(20, 20, 100, 70));
    // A right click may open a context menu; it is closed so later clicks reach the view.
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();

    // A plain left click outside the frame.
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_TRUE(shape()->isHidden());

    drag();
    // A press on the frame itself hides it as well.
    QTest::mousePress(shape(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(shape()->isHidden());

    drag();
    window->resize(window->size() + QSize(30, 20));
    // processEvents delivers the resize before the frame is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shape()->isHidden());

    drag();
    window->Clear1Click();
    EXPECT_TRUE(shape()->isHidden());
}

TEST_F(WindowTest, DragPastTheLeftEdgeGivesANegativeLeft)
{
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseMove(view(), QPoint(-30, 100));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(-30, 100));
    // The left edge is not clipped to 0: left -30, width 50 - (-30) = 80, height 100 - 40 = 60.
    EXPECT_EQ(shape()->geometry(), QRect(-30, 40, 80, 60));
}

TEST_F(WindowTest, SaveButtonFollowsTheTextTab)
{
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    EXPECT_FALSE(toolButton(QStringLiteral("ButtonSave"))->isHidden());
    pages()->setCurrentIndex(0);
    EXPECT_TRUE(toolButton(QStringLiteral("ButtonSave"))->isHidden());
}

TEST_F(WindowTest, ButtonMenuDoesNotReopenOnTheClickThatClosedIt)
{
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    auto* button = toolButton(QStringLiteral("ButtonSave"));
    auto* menu = child<QMenu>(QStringLiteral("PopupMenuSave"));
    int opened = 0;
    QPoint shownAt;
    // Counts every opening; the zero timer runs inside the menu's loop, records where it appeared
    // and closes it.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        ++opened;
        QTimer::singleShot(0, menu, [&] {
            shownAt = menu->pos();
            menu->close();
        });
    });
    button->click();
    EXPECT_EQ(opened, 1);
    // The menu opens at the button's bottom-left corner, in global coordinates.
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    // This click comes straight after the close, inside the guard's window, so the menu is
    // refused.
    button->click(); // the click that closed the menu
    EXPECT_EQ(opened, 1);
    // After one refusal the guard has forgotten the close, so the next click opens the menu again.
    button->click();
    EXPECT_EQ(opened, 2);
    // Waiting 20 ms past the guard's window lets the menu open even right after a close.
    QTest::qWait(ButtonMenuGuard::kReclickMs + 20);
    button->click();
    EXPECT_EQ(opened, 3);
}

TEST(ButtonMenuGuard, BlocksOnlyTheSameMenuWithinOneHundredMilliseconds)
{
    // Each case closes the pair (a, menu) at time 1000. Refused: 1050, 1099 and 950, all less than
    // 100 ms from the close. Allowed: 1100 and 900, exactly 100 ms away, and any other button or
    // other menu at 1010. So only the same pair within 100 ms either side of the close is refused.
    QObject a, b, menu, other;
    const struct {
        const QObject* button;
        const QObject* menu;
        qint64 now;
        bool mayOpen;
    } cases[] = {{&a, &menu, 1050, false}, {&a, &menu, 1099, false}, {&a, &menu, 1100, true},
                 {&b, &menu, 1010, true},  {&a, &other, 1010, true}, {&a, &menu, 900, true},
                 {&a, &menu, 950, false}};
    for (const auto& c : cases) {
        // A fresh guard per case, because a refusal makes a guard forget the close.
        ButtonMenuGuard guard;
        guard.closed(&a, &menu, 1000);
        EXPECT_EQ(guard.mayOpen(c.button, c.menu, c.now), c.mayOpen) << c.now;
    }
    ButtonMenuGuard guard;
    guard.closed(&a, &menu, 1000);
    EXPECT_FALSE(guard.mayOpen(&a, &menu, 1010));
    EXPECT_TRUE(guard.mayOpen(&a, &menu, 1020)); // forgotten after one refusal
}

TEST(FitButtonCaptionToWidth, ShrinksLongCaptionsDownToTheSmallestSize)
{
    const struct {
        QString caption;
        int width;
        // Zero marks a case where the size must fall strictly between 6 and 10; 60 W's cannot fit
        // even at size 6, so that case stays at the minimum.
        int expected; // 0: between min and max, smaller than max
    } cases[] = {{QStringLiteral("Start OCR"), 200, 10},
                 {QStringLiteral("Texterkennung jetzt starten"), 200, 0},
                 {QString(60, QLatin1Char('W')), 200, 6}};
    for (const auto& c : cases) {
        QPushButton button(c.caption);
        button.setFixedWidth(c.width);
        FitButtonCaptionToWidth(&button, 10, 6);
        const int size = button.font().pointSize();
        if (c.expected)
            EXPECT_EQ(size, c.expected) << c.caption.toStdString();
        else
            EXPECT_TRUE(size > 6 && size < 10) << size;
        // Above the minimum the caption must fit within the button's width less a scaled margin of
        // 30; at the minimum it may overflow.
        if (size > 6) {
            EXPECT_LE(QFontMetrics(button.font()).horizontalAdvance(c.caption),
                      c.width - ScaleDimension(&button, 30));
        }
    }
}

TEST(ElapsedText, ThreeDecimalsWithTheUsersSeparator)
{
    const struct {
        qint64 ms;
        QLocale::Language language;
        const char* expected;
    } cases[] = {{2345, QLocale::English, "2.345"},
                 {2345, QLocale::German, "2,345"},
                 {0, QLocale::English, "0.000"},
                 {1234567, QLocale::English, "1234.567"},
                 {1234567, QLocale::German, "1234,567"}};
    // Worked cases: 2345 ms gives 2.345, or 2,345 in German; 0 gives 0.000; 1234567 gives 1234.567
    // with no group separator.
    for (const auto& c : cases)
        EXPECT_EQ(formatElapsedSeconds(c.ms, QLocale(c.language)), QLatin1String(c.expected));
}

TEST_F(WindowTest, BottomRowFollowsTheLabelWidth)
{
    // A width of 1100 leaves the bottom row room, so the positions are set by the gaps and not
    // squeezed.
    window->resize(1100, window->height());
    QCoreApplication::processEvents();
    auto* label = child<QLabel>(QStringLiteral("Label1"));
    auto* combo = child<QWidget>(QStringLiteral("ComboBox1"));
    auto* start = startButton();
    const int gap = ScaleDimension(window.get(), 10);
    // QRect::right() is the last pixel inside, so the next widget starts at right()+1 plus a gap
    // of 10 scaled pixels.
    EXPECT_EQ(label->x(), start->geometry().right() + 1 + gap);
    EXPECT_EQ(combo->x(), label->geometry().right() + 1 + gap);
    const int before = combo->x();
    label->setText(QStringLiteral("A much longer translation of the language label:"));
    QCoreApplication::processEvents();
    // Activating the layout applies the new label width at once, so the drop-down moves right
    // before the check.
    child<QWidget>(QStringLiteral("Panel1"))->layout()->activate();
    EXPECT_GT(combo->x(), before);
    // Button5 follows the drop-down after a smaller scaled gap of 3.
    EXPECT_EQ(child<QWidget>(QStringLiteral("Button5"))->x(),
              combo->geometry().right() + 1 + ScaleDimension(window.get(), 3));
}

TEST_F(WindowTest, EditorTabMovesFocusAndEndStopsAtTheTextFirst)
{
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    auto* editor = child<MemoEditor>(QStringLiteral("Memo1"));
    editor->replaceText(QStringLiteral("abc   \nsecond"));
    editor->setFocus();
    // The first End stops at index 3, after "abc" and before the trailing spaces; the second
    // reaches 6, the true end of the line.
    QTest::keyClick(editor, Qt::Key_End);
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(index, 3);
    QTest::keyClick(editor, Qt::Key_End);
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapWord);
    EXPECT_EQ(editor->marginWidth(0), 0);
    EXPECT_EQ(editor->marginWidth(1), 0);
    EXPECT_TRUE(editor->autoIndent());
    EXPECT_EQ(editor->font().family(), QStringLiteral("Courier New"));

    QTest::keyClick(editor, Qt::Key_Tab);
    // Tab inserts nothing: the text is unchanged and focus has left the editor.
    EXPECT_EQ(editor->text(), QStringLiteral("abc   \nsecond"));
    EXPECT_NE(QApplication::focusWidget(), editor);
}

TEST_F(WindowTest, ImageCommandsRunInsideTheCommandFrame)
{
    // With no picture the frame still completes and nothing else changes.
    action(QStringLiteral("ConverttoGrayscale1"))->trigger();
    // With no picture the command still reports Completed, and no picture or enabled Start
    // appears.
    EXPECT_EQ(window->statusText(), QStringLiteral("Completed"));
    EXPECT_FALSE(view()->hasPicture());
    EXPECT_FALSE(startButton()->isEnabled());

    window->openPicture(renderBlock(file(QStringLiteral("a.png")), {100, 60}));
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(view(), QPoint(50, 40));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(50, 40));
    action(QStringLiteral("RotateRight1"))->trigger();
    // A quarter turn swaps the sides: 100x60 becomes 60x100.
    EXPECT_EQ(view()->picture().size(), QSize(60, 100));
    EXPECT_EQ(window->statusText(), QStringLiteral("Completed"));
    // The frame stays over the changed picture.
    EXPECT_FALSE(shape()->isHidden());
    action(QStringLiteral("FlipHorizontal1"))->trigger();
    // The dark block of the top-left quarter went to the top-right by the
    // quarter turn and back to the top-left by the mirror.
    EXPECT_LT(qGray(view()->picture().pixel(2, 2)), 60);
}

TEST_F(WindowTest, LanguageItemOpensTheChooserModally)
{
    QString opened;
    QTimer::singleShot(0, window.get(), [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // The dialog is told apart by its class name, checked after the modal call returns.
        opened = QString::fromLatin1(dialog->metaObject()->className());
        dialog->close();
    });
    action(QStringLiteral("Language1"))->trigger();
    EXPECT_EQ(opened, QStringLiteral("scrivo::TTranslateForm"));
}

TEST(FirstWindowSize, AShareOfTheScreenWithinTheWindowsBounds)
{
    // Worked cases: 1920x1050 gives 1152 = 0.6*1920 and 787 from 0.75*1050 = 787.5; 3840x2100
    // gives 2304x1575; 800x600 raises the width to the smallest 680 and keeps 0.75*600 = 450;
    // 640x400 is smaller than the smallest size, so the whole screen is used; 0x0 still gives 1x1.
    const QSize smallest(680, 419);
    const struct {
        QSize available;
        QSize expected;
    } cases[] = {
        {{1920, 1050}, {1152, 787}}, // a common desktop: room for picture and text
        {{3840, 2100}, {2304, 1575}},
        {{800, 600}, {680, 450}}, // never under the smallest useful size...
        {{640, 400}, {640, 400}}, // ...unless the screen is smaller still
        {{0, 0}, {1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstWindowSize(c.available, smallest), c.expected)
            << c.available.width() << 'x' << c.available.height();
}

TEST_F(WindowTest, FirstStartOpensAtTheScreensShare)
{
    const QSize available = window->screen()->availableGeometry().size();
    // The smallest size is scaled as the window scales it, so the test matches on any display.
    const QSize smallest(ScaleDimension(window.get(), 680), ScaleDimension(window.get(), 419));
    EXPECT_EQ(window->size(), firstWindowSize(available, smallest));
    EXPECT_GE(window->height(), available.height() * 3 / 4);
}

// A message longer than the status bar is not cut off unseen: it ends in an
// ellipsis and shows whole as the tooltip; it never widens the window.
TEST_F(WindowTest, ALongStatusMessageCanBeReadWhole)
{
    // Shown, so the label has its real width for eliding.
    window->show();
    auto* label = child<StatusLabel>(QStringLiteral("StatusBar1Panel"));
    const int width = window->width();
    const QString message =
        QStringLiteral("The language files are not in it. ").repeated(30) + QStringLiteral("End.");
    label->setText(message);
    QApplication::processEvents();
    EXPECT_EQ(window->statusText(), message);
    EXPECT_EQ(window->width(), width);
    // The elided text ends in the ellipsis character and fits inside the label's contents
    // rectangle.
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shownText()),
              label->contentsRect().width());
    // A tooltip event is sent so the label can fill its tooltip; the tooltip must carry the whole
    // message.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &tip);
    EXPECT_EQ(label->toolTip(), message);

    label->setText(QStringLiteral("Done."));
    // A message that fits is shown unchanged, with no ellipsis left from before.
    EXPECT_EQ(label->shownText(), QStringLiteral("Done."));
}

// The desktop entry offers "Open With Scrivo" for exactly the types the
// open dialog offers, each named by the system's MIME database.
TEST_F(WindowTest, TheDesktopEntryDeclaresWhatTheOpenDialogOffers)
{
    auto* dialog = child<QFileDialog>(QStringLiteral("OpenDialog1"));
    QStringList filters;
    // Reads the name filters from inside the dialog's loop and cancels it.
    QTimer::singleShot(0, dialog, [&] {
        filters = dialog->nameFilters();
        dialog->reject();
    });
    window->ButtonLoadClick();
    ASSERT_FALSE(filters.isEmpty());
    QSet<QString> offered;
    const QMimeDatabase types;
    // Captures each extension after "*." in the first filter only.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
    for (auto it = pattern.globalMatch(filters.constFirst()); it.hasNext();)
        offered.insert(
            types.mimeTypeForFile(u"x." + it.next().captured(1), QMimeDatabase::MatchExtension)
                .name());
    EXPECT_TRUE(offered.contains(QStringLiteral("application/pdf")));

    QSet<QString> declared;
    const QString entry =
        QString::fromUtf8(readFileBytes(sourceDir() + QStringLiteral("/data/scrivo.desktop")));
    for (const QString& line : entry.split(u'\n'))
        if (line.startsWith(u"MimeType="))
            for (const QString& type : line.mid(9).trimmed().split(u';', Qt::SkipEmptyParts))
                declared.insert(type);
    // Sorting makes the comparison independent of set order and prints both lists readably when
    // they differ.
    const auto sorted = [](const QSet<QString>& set) {
        QStringList list = set.values();
        list.sort();
        return list.join(u' ').toStdString();
    };
    EXPECT_EQ(sorted(declared), sorted(offered));
}
