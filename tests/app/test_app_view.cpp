// SPDX-License-Identifier: GPL-3.0-or-later
// The picture looked at closely, the editor's wrap and the small findings of
// the main and batch windows.
#include "app/core/settingkeys.h"
#include "app/ui/memoeditor.h"
#include "batch/ui/pdfform.h"
#include "image/core/regionmath.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

// Each pixel tells where it lies: red and green the position within a block
// of 256, blue which block.
QRgb positionColour(int x, int y)
{
    return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

QPoint positionOf(QRgb colour)
{
    return {qBlue(colour) / 16 * 256 + qRed(colour), qBlue(colour) % 16 * 256 + qGreen(colour)};
}

QString writePositionPicture(const QString& path, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, positionColour(x, y));
    EXPECT_TRUE(picture.save(path));
    return path;
}

void turnWheel(QWidget* target, QPoint position, int notches, Qt::KeyboardModifiers modifiers)
{
    const QPointF local(position);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, notches * 120),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void dragFrame(QWidget* view, QPoint from, QPoint to)
{
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

// The file name a save item's dialog proposes; the dialog is cancelled.
QString proposedName(QAction* item)
{
    QString name;
    QTimer::singleShot(0, item, [&name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->reject();
    });
    item->trigger();
    return name;
}

class ViewTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    MemoEditor* editor() const { return child<MemoEditor>(QStringLiteral("Memo1")); }
    double scale() const { return double(view()->drawnRect().width()) / view()->picture().width(); }
};

} // namespace

// At 100 %, scrolled by the wheel and by a middle-button drag, a frame
// hands the engine exactly the picture pixels under it.
TEST_F(ViewTest, FrameDrawnOnAZoomedAndScrolledPictureCutsThosePixels)
{
    window->openPicture(writePositionPicture(file(QStringLiteral("grid.png")), {1600, 1200}));
    ASSERT_EQ(view()->drawnRect().size(), fittedPictureSize({1600, 1200}, view()->size()));
    action(QStringLiteral("ActualSize1"))->trigger();
    ASSERT_EQ(view()->drawnRect().size(), QSize(1600, 1200));
    turnWheel(view(), {100, 100}, -2, Qt::NoModifier);
    EXPECT_EQ(view()->drawnRect().topLeft(), QPoint(0, -120));
    QTest::mousePress(view(), Qt::MiddleButton, {}, {300, 200});
    QTest::mouseMove(view(), {250, 200});
    QTest::mouseRelease(view(), Qt::MiddleButton, {}, {250, 200});
    EXPECT_EQ(view()->drawnRect().topLeft(), QPoint(-50, -120));
    EXPECT_TRUE(shape()->isHidden());

    dragFrame(view(), {40, 30}, {240, 130});
    ASSERT_FALSE(shape()->isHidden());
    runRecognition();
    const QImage handOff(dataFolder() + QStringLiteral("temp.bmp"));
    ASSERT_EQ(handOff.size(), QSize(200, 100));
    EXPECT_EQ(positionOf(handOff.pixel(0, 0)), QPoint(90, 150));
    EXPECT_EQ(positionOf(handOff.pixel(199, 99)), QPoint(289, 249));
}

// Ctrl+plus and Ctrl+minus step the zoom, Ctrl+wheel zooms around the
// pointer, the fit items return to a fitted picture; a frame drawn before
// keeps covering the same part of the picture.
TEST_F(ViewTest, KeysWheelAndItemsZoomThePicture)
{
    window->openPicture(writePositionPicture(file(QStringLiteral("grid.png")), {1600, 1200}));
    const double fitted = scale();
    dragFrame(view(), {20, 20}, {120, 80});
    const QRect covered = view()->pictureRectForSelection(shape()->geometry());
    ASSERT_FALSE(covered.isEmpty());

    QTest::keyClick(view(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(scale(), fitted);
    const QRect after = view()->pictureRectForSelection(shape()->geometry());
    const int slack = int(std::ceil(1.0 / scale()));
    EXPECT_NEAR(after.left(), covered.left(), slack);
    EXPECT_NEAR(after.top(), covered.top(), slack);
    EXPECT_NEAR(after.right(), covered.right(), slack);
    EXPECT_NEAR(after.bottom(), covered.bottom(), slack);

    QTest::keyClick(view(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(scale(), fitted);

    // The picture point under the pointer stays under it.
    action(QStringLiteral("FitToPage1"))->trigger();
    const QPoint pointer(150, 100);
    const QRect under = view()->pictureRectForSelection(QRect(pointer, QSize(1, 1)));
    turnWheel(view(), pointer, 2, Qt::ControlModifier);
    EXPECT_GT(scale(), fitted * 1.2);
    const QRect stays = view()->pictureRectForSelection(QRect(pointer, QSize(1, 1)));
    EXPECT_NEAR(stays.left(), under.left(), 2);
    EXPECT_NEAR(stays.top(), under.top(), 2);

    action(QStringLiteral("FitToWidth1"))->trigger();
    EXPECT_EQ(view()->drawnRect().width(), view()->width());
    action(QStringLiteral("FitToPage1"))->trigger();
    EXPECT_EQ(view()->drawnRect(),
              QRect(QPoint(0, 0), fittedPictureSize({1600, 1200}, view()->size())));

    // On the TEXT tab the keys are the editor's.
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    EXPECT_FALSE(action(QStringLiteral("ZoomIn1"))->isEnabled());
    pages()->setCurrentIndex(0);
    EXPECT_TRUE(action(QStringLiteral("ZoomIn1"))->isEnabled());
}

// Long lines wrap unless the item is turned off, which is remembered.
TEST_F(ViewTest, EditorWrapsLongLinesUntilTurnedOff)
{
    const QString line = QStringLiteral("where fibres of the paper meet ").repeated(20);
    const auto wrappedLines = [this] {
        return int(editor()->SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0UL));
    };
    editor()->replaceText(line);
    pages()->setTabVisible(1, true);
    pages()->setCurrentIndex(1);
    QAction* wrap = action(QStringLiteral("WrapLongLines1"));
    EXPECT_TRUE(wrap->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return wrappedLines() > 1; }, 5000));

    wrap->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wrappedLines() == 1; }, 5000)) << wrappedLines();
    EXPECT_EQ(setting(settings::kWrapLongLines), QStringLiteral("OFF"));

    createWindow();
    EXPECT_FALSE(action(QStringLiteral("WrapLongLines1"))->isChecked());
    EXPECT_EQ(editor()->wrapMode(), QsciScintilla::WrapNone);
}

// Escape closes the batch window, as its close button does; while a page
// range is edited it only ends the edit.
TEST_F(ViewTest, EscapeClosesTheBatchWindow)
{
    const QString pdf = file(QStringLiteral("two.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("one"));
        writer.newPage();
        painter.drawText(100, 100, QStringLiteral("two"));
    }
    QPointer<TFormPDF> form(window->openBatchWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->addFile(pdf);
    auto* list = form->findChild<QTableWidget*>(QStringLiteral("ListView1"));
    list->setFocus();
    list->editItem(list->item(0, 2));
    auto* range = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(range, nullptr);
    QTest::keyClick(range, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));
}

// The searchable PDF of a batch is proposed under its first file's name.
TEST_F(ViewTest, BatchSearchablePdfIsProposedUnderItsSourcesName)
{
    const QString letter = renderPicture(file(QStringLiteral("letter.png")), {1200, 240},
                                         {{QStringLiteral("Dear reader"), {40, 60}, 64}});
    QPointer<TFormPDF> form(window->openBatchWindow());
    form->addFile(letter);
    form->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 240000));
    ASSERT_TRUE(action(QStringLiteral("SaveasSearchablePDF2"))->isEnabled());
    EXPECT_EQ(proposedName(action(QStringLiteral("SaveasSearchablePDF2"))),
              QStringLiteral("letter.pdf"));
}

// The hand-off picture goes with the window.
TEST_F(ViewTest, HandOffPictureIsRemovedAtExit)
{
    window->openPicture(renderPicture(file(QStringLiteral("line.png")), {600, 120},
                                      {{QStringLiteral("Hello"), {20, 20}, 48}}));
    runRecognition();
    const QString handOff = dataFolder() + QStringLiteral("temp.bmp");
    ASSERT_TRUE(QFile::exists(handOff));
    window.reset();
    EXPECT_FALSE(QFile::exists(handOff));
}
