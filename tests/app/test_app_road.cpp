// SPDX-License-Identifier: GPL-3.0-or-later
// The road from picture to text as users meet it: drops on the text, paste
// on any keyboard layout, failing engines, unusual folders, resolutions and
// translated windows.
#include "app/ui/memoeditor.h"
#include "common/core/error.h"
#include "windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

// Sends a drag-enter and then a drop at the same point with the same data, as a real drag would;
// the enter must be accepted, because a widget that refuses it would never be offered the drop.
void sendDrop(QWidget* target, QMimeData& data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Looks the editor up by its object name; findChild gives nullptr if no child of that name exists.
MemoEditor* editorOf(TAppForm& window)
{
    return window.findChild<MemoEditor*>(QStringLiteral("Memo1"));
}

} // namespace

TEST_F(WindowTest, FilesDroppedOnTheTextOpenTheirPictureAndTextDropsStayText)
{
    // The text page is shown and made current so that the drop lands on a visible editor, as it
    // would for a user.
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    MemoEditor* editor = editorOf(*window);
    editor->replaceText(QStringLiteral("page one text"));

    QMimeData files;
    // The only URL names a freshly rendered 70 x 50 picture, so the size check below proves that
    // this file was opened.
    files.setUrls({QUrl::fromLocalFile(renderBlock(file(QStringLiteral("next.png")), {70, 50}))});
    sendDrop(editor->viewport(), files);
    EXPECT_EQ(view()->picture().size(), QSize(70, 50));
    // Opening a dropped picture switches back to page 0, the picture page, and leaves the editor's
    // text as it was.
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_EQ(editor->text(), QStringLiteral("page one text"));

    // The text page is made current again, so the second drop also reaches a shown editor.
    pages()->setCurrentIndex(1);
    QMimeData text;
    text.setText(QStringLiteral("dropped "));
    sendDrop(editor->viewport(), text);
    // Where dropped text lands depends on the drop point, so only its presence is checked, not the
    // whole text.
    EXPECT_TRUE(editor->text().contains(QStringLiteral("dropped ")))
        << editor->text().toStdString();
    EXPECT_EQ(view()->picture().size(), QSize(70, 50));
}

// Ctrl with the V key pastes on a Russian or Greek layout too: the key event
// then names a Cyrillic letter and the V key's scan code. A Latin layout
// that puts another letter there (Dvorak's K) is taken at its word.
TEST_F(WindowTest, CtrlVPastesWhateverTheKeyboardLayout)
{
    // Each case gives the key, the scan code, the typed text and whether a paste is expected:
    // Cyrillic or Greek letters with the V scan code paste; plain V with no scan code pastes; K on
    // the V scan code is taken as K; a Cyrillic letter on scan code 54 does not paste.
    constexpr quint32 kScanCodeV = 55;
    const struct {
        int key;
        quint32 scanCode;
        QString text;
        bool pasted;
    } cases[] = {{0x041C, kScanCodeV, QStringLiteral("\u043c"), true},
                 {0x03A9, kScanCodeV, QStringLiteral("\u03c9"), true},
                 {Qt::Key_V, 0, QStringLiteral("v"), true},
                 {Qt::Key_K, kScanCodeV, QStringLiteral("k"), false},
                 {0x0421, 54, QStringLiteral("\u0441"), false}};
    for (const auto& c : cases) {
        // The window is cleared first, so hasPicture reflects only this case's keystroke.
        window->Clear1Click();
        // The clipboard takes ownership of the mime data passed to setMimeData, so it is allocated
        // anew for each case and never deleted here.
        auto* data = new QMimeData;
        data->setImageData(QImage(30, 20, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(data);
        QWidget* focus = toolButton(QStringLiteral("ButtonLoad"));
        focus->setFocus();
        // The arguments after the modifier are the native scan code, then a zero native virtual
        // key and zero native modifiers.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::ControlModifier, c.scanCode, 0, 0, c.text);
        QApplication::sendEvent(focus, &press);
        EXPECT_EQ(view()->hasPicture(), c.pasted) << c.text.toStdString();
    }
}

TEST_F(WindowTest, HomeGoesToColumnZeroAtOnce)
{
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    MemoEditor* editor = editorOf(*window);
    editor->replaceText(QStringLiteral("    indented line"));
    editor->setFocus();
    // Column 10 of "    indented line" sits after "    indent", past the four leading spaces.
    editor->setCursorPosition(0, 10);
    // Home must go straight to column 0, not stop first at the indentation's end (column 4).
    QTest::keyClick(editor, Qt::Key_Home);
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(index, 0);

    editor->setCursorPosition(0, 10);
    // Shift+Home from column 10 selects columns 0 to 10, that is "    indent" with its four
    // spaces.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("    indent"));
}

TEST_F(WindowTest, LayoutDetectionIsTheStartMode)
{
    EXPECT_TRUE(action(QStringLiteral("DetectLayout1"))->isChecked());
    EXPECT_FALSE(action(QStringLiteral("ReadSingleBlock1"))->isChecked());
    EXPECT_FALSE(action(QStringLiteral("FindSparseText1"))->isChecked());
}

// "Any file" lists names without a dot, and such a picture opens.
TEST_F(WindowTest, APictureNamedWithoutADotCanBeChosen)
{
    const QString samples = exeDir() + QStringLiteral("/samples");
    const QString picture = samples + QStringLiteral("/scan");
    // The rendered PNG is renamed to plain "scan", a name with no extension.
    ASSERT_TRUE(
        QFile::rename(renderBlock(samples + QStringLiteral("/scan.png"), {64, 48}), picture));
    auto* dialog = child<QFileDialog>(QStringLiteral("OpenDialog1"));
    QString anyFile;
    // The zero timer fires inside the modal loop that ButtonLoadClick enters, so the lambda drives
    // the open dialog and accepts it.
    QTimer::singleShot(0, dialog, [&] {
        // The second filter is taken as "Any file"; value(1) gives an empty string if there are
        // fewer than two filters.
        anyFile = dialog->nameFilters().value(1);
        dialog->selectNameFilter(anyFile);
        dialog->selectFile(picture);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window->ButtonLoadClick();
    EXPECT_EQ(view()->picture().size(), QSize(64, 48));
    // Captures the text inside the filter's last parentheses, e.g. "*" from a filter ending in
    // "(*)", and checks that it matches "scan".
    const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)$"));
    const QString pattern = patterns.match(anyFile).captured(1);
    EXPECT_TRUE(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                    .match(QStringLiteral("scan"))
                    .hasMatch())
        << anyFile.toStdString();
}

TEST_F(WindowTest, AFailingEngineEndsAsFailedAndKeepsTheText)
{
    MemoEditor* editor = editorOf(*window);
    editor->replaceText(QStringLiteral("text the user corrected"));
    // The engine refuses pages wider than 32767 pixels: a real failure
    // inside recognition, after the picture was accepted.
    action(QStringLiteral("AutomaticallyDownscaleLargeImages1"))->trigger();
    window->openPicture(renderBlock(file(QStringLiteral("strip.png")), {33000, 8}));
    runRecognition();
    EXPECT_EQ(window->statusText(), QStringLiteral("Failed!"));
    EXPECT_EQ(editor->text(), QStringLiteral("text the user corrected"));
    // A failed run leaves no run text, so the text the user corrected stays the editor's own.
    EXPECT_TRUE(window->lastRunText().isEmpty());
    EXPECT_FALSE(pages()->isTabVisible(1));
    EXPECT_EQ(startButton()->text(), QStringLiteral("Start OCR"));
}

// The engine learns the page's own resolution through the hand-off file.
TEST_F(WindowTest, TheHandOffFileCarriesThePicturesResolution)
{
    QImage page(1200, 240, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    const QString path = file(QStringLiteral("page300.png"));
    ASSERT_TRUE(page.save(path));
    window->openPicture(path);
    runRecognition();
    QFile handOff(dataFolder() + QStringLiteral("temp.bmp"));
    ASSERT_TRUE(handOff.open(QIODevice::ReadOnly));
    // In a BMP the 14-byte file header is followed by the info header, whose little-endian
    // pixels-per-metre fields for x and y sit at bytes 38 and 42; 46 bytes cover both.
    const QByteArray header = handOff.read(46);
    ASSERT_EQ(header.size(), 46);
    EXPECT_EQ(qFromLittleEndian<qint32>(header.constData() + 38), 11811);
    EXPECT_EQ(qFromLittleEndian<qint32>(header.constData() + 42), 11811);
}

// A data folder named in French or Russian is an ordinary folder here.
class NonAsciiFolderTest : public WindowTest
{
protected:
    // Set in the constructor, so the folder name is in place before the fixture's SetUp runs; the
    // slash makes it two nested folders, an accented Latin one holding a Cyrillic one.
    NonAsciiFolderTest()
    {
        m_appFolder = QStringLiteral("T\u00e9l\u00e9chargements/\u0417\u0430\u0433\u0440\u0443"
                                     "\u0437\u043a\u0438");
    }
};

TEST_F(NonAsciiFolderTest, RecognitionRunsWithoutAWarning)
{
    window->openPicture(renderPicture(file(QStringLiteral("line.png")), {1200, 240},
                                      {{QStringLiteral("Accents are fine"), {60, 70}, 64}}));
    ModalCloser closer;
    runRecognition();
    // Any box shown during the run would be recorded in closer.texts, so an empty list means no
    // warning appeared.
    EXPECT_TRUE(closer.texts.isEmpty()) << closer.texts.join(u'|').toStdString();
    EXPECT_TRUE(editorOf(*window)->text().contains(QStringLiteral("Accents are fine")))
        << editorOf(*window)->text().toStdString();
}

// The whole window speaks the interface language: Qt's own dialog texts
// too, rotation captions as the language file words them, and top-row
// captions that fit their buttons.
TEST_F(WindowTest, TranslatedWindowSpeaksOneLanguageAndShowsWholeCaptions)
{
    const struct {
        const char* locale;
        const char* rotateRight;
        const char* rotate180;
    } cases[] = {{"de_DE", "Um 90\u00b0 nach rechts drehen", "Um 180\u00b0 drehen"},
                 {"fr_FR", "Faire pivoter de 90\u00b0 \u00e0 droite", "Faire pivoter de 180\u00b0"},
                 {"es_ES", "Girar 90\u00b0 a la derecha", "Girar 180\u00b0"}};
    for (const auto& c : cases) {
        // A new window is built for each locale, so every case checks a freshly translated window.
        createWindowInLanguage(QString::fromLatin1(c.locale));
        EXPECT_EQ(action(QStringLiteral("RotateRight1"))->text(), QString::fromUtf8(c.rotateRight));
        EXPECT_EQ(action(QStringLiteral("RotateUpsideDown1"))->text(),
                  QString::fromUtf8(c.rotate180));
        // Qt's own dialog texts are translated too: "Cancel" in the QPlatformTheme context must
        // differ from the English word.
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"))
            << c.locale;
        for (const char* name : {"ButtonLoad", "ButtonImage", "ButtonScan", "ButtonSave"}) {
            QToolButton* button = toolButton(QLatin1String(name));
            // A button narrower than its size hint would cut its caption, so each hint's width
            // must fit the button's actual width.
            EXPECT_LE(button->sizeHint().width(), button->width())
                << c.locale << " " << name << " " << button->text().toStdString();
        }
    }
    createWindowInLanguage(QStringLiteral("de_DE"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // Once the window is gone, Qt's own texts are back in English: the installed translation lasts
    // only as long as the window.
    window.reset();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(WindowTest, RotateHalfTurnHasARotationPicture)
{
    const QIcon icon = action(QStringLiteral("RotateUpsideDown1"))->icon();
    EXPECT_FALSE(icon.isNull());
    // A non-null icon could still be the generic "view-refresh" theme icon, so that name is ruled
    // out as well.
    EXPECT_NE(icon.name(), QStringLiteral("view-refresh"));
    EXPECT_EQ(action(QStringLiteral("RotateUpsideDown1"))->text(),
              QStringLiteral("Rotate 180\u00b0"));
}
