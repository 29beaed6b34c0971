// SPDX-License-Identifier: GPL-3.0-or-later
// Scanning from the main window: the Scan button's menu, the device's
// dialog and the scanned page, with SANE's test backend as the scanners.
#include "../app/windowfixture.h"
#include "app/ui/scanpart.h"
#include "batch/ui/pdfform.h"
#include "scan/core/scanner.h"
#include "scan/sanetestdevices.h"
#include "scan/ui/scandialog.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace scrivo::test
{
namespace
{

using namespace Qt::StringLiterals;

// Every wait in these tests ends after 20 s. The device work runs off the GUI thread, so the tests
// poll the event loop with qWaitFor instead of sleeping a fixed time.
constexpr int kWaitMs = 20000;

// Each test writes the SANE test backend's configuration and then builds the main window. The
// helpers then wait on the event loop until the scanner list, a dialog or an option value has
// arrived from the device side.
class ScanWindowTest : public WindowTest
{
protected:
    // The fixture's first window already starts SANE, which reads its
    // configuration folder once per process.
    void SetUp() override
    {
        // With zero devices the backend is left out of dll.conf, so the fixture's window finds no
        // scanner. The first call also names the configuration folder in SANE_CONFIG_DIR before
        // that window starts SANE.
        configureSaneTestDevices(0);
        WindowTest::SetUp();
    }

    // The window lists the scanners at start, off this thread; waits for it.
    void createWindowWith(int devices, const QStringList& lines = {})
    {
        // The files must be rewritten before the new window is made, because a window reads the
        // scanners when it starts.
        configureSaneTestDevices(devices, lines);
        createWindow();
        // listsBuilt counts the finished scanner listings, so more than zero means this window's
        // first listing is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return listsBuilt() > 0; }, kWaitMs));
    }

    // Both lookups go by object name through the fixture's child helper.
    QMenu* scannerMenu() const { return child<QMenu>(u"PopupMenuScanners"_s); }
    int listsBuilt() const { return child<ScanPart>(u"ScanPart"_s)->listsBuilt(); }

    // Picks the scanner from the menu and waits for its dialog.
    ScanDialog* openScanner(int number)
    {
        // A menu item's place is the scanner's number; the items' data hold the same index (see
        // the menu test).
        scannerMenu()->actions().at(number)->trigger();
        ScanDialog* dialog = nullptr;
        // The dialog counts as open only once it exists and is visible. On timeout the helper
        // returns null, so every caller asserts it.
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = window->findChild<ScanDialog*>(u"ScanDialog"_s);
                return dialog && dialog->isVisible();
            },
            kWaitMs);
        return shown ? dialog : nullptr;
    }

    // Picks the batch window's scanner and waits for its dialog.
    static ScanDialog* openBatchScanner(TFormPDF* form)
    {
        // The batch window has its own menu with the same object name. This helper always picks
        // the first scanner.
        form->findChild<QMenu*>(u"PopupMenuScanners"_s)->actions().at(0)->trigger();
        ScanDialog* dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = form->findChild<ScanDialog*>(u"ScanDialog"_s);
                return dialog && dialog->isVisible();
            },
            kWaitMs);
        return shown ? dialog : nullptr;
    }

    static QPushButton* button(ScanDialog* dialog, const QString& name)
    {
        return dialog->findChild<QPushButton*>(name);
    }

    // Sets an option in the dialog as the user does and waits until the
    // device has taken it.
    static void choose(ScanDialog* dialog, const QString& name, const QString& text)
    {
        // The widget carries the device option's name as its object name.
        auto* combo = dialog->findChild<QComboBox*>(name);
        ASSERT_NE(combo, nullptr) << name.toStdString();
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it to go down the same path a click takes.
        emit combo->activated(index);
        // The combo box changes at once, but the option list changes only when the device has
        // accepted the value.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return findOption(dialog->options(), name)->value.toString() == text; },
            kWaitMs));
    }

    // A dialog counts as closed only when it is gone from the window's children; a hidden but
    // living dialog still counts as open.
    bool dialogClosed() const { return !window->findChild<ScanDialog*>(u"ScanDialog"_s); }
};

// Two scanners of one model are told apart by their device names.
TEST_F(ScanWindowTest, MenuListsEveryScannerByProductNameInOrder)
{
    // The backend names its two devices test:0 and test:1; the item text shows each device name
    // after the product name.
    createWindowWith(2);
    EXPECT_TRUE(toolButton(u"ButtonScan"_s)->isEnabled());
    const QList<QAction*> items = scannerMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i]->text(), u"Noname frontend-tester (test:%1)"_s.arg(i));
        EXPECT_EQ(items[i]->data().toInt(), i);
    }
}

TEST_F(ScanWindowTest, NoScannerDisablesScanUntilARefreshFindsOne)
{
    createWindowWith(0);
    EXPECT_FALSE(toolButton(u"ButtonScan"_s)->isEnabled());
    EXPECT_TRUE(scannerMenu()->actions().isEmpty());

    // The files are rewritten before the refresh, since the refresh lists the scanners again from
    // them.
    configureSaneTestDevices(1);
    action(u"RefreshScannerList1"_s)->trigger();
    // The first listing was made at start, so 2 means the refresh has finished. An exact count
    // keeps the wait from ending on the earlier, empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listsBuilt() == 2; }, kWaitMs));
    EXPECT_TRUE(toolButton(u"ButtonScan"_s)->isEnabled());
    EXPECT_EQ(scannerMenu()->actions().size(), 1);

    configureSaneTestDevices(0);
    action(u"RefreshScannerList1"_s)->trigger();
    // The second refresh is the third listing in all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listsBuilt() == 3; }, kWaitMs));
    EXPECT_FALSE(toolButton(u"ButtonScan"_s)->isEnabled());
}

TEST_F(ScanWindowTest, DialogShowsTheRangeAndTheScanFollowsTheChangedValues)
{
    // A solid white page makes the pixel check below independent of the backend's test pattern.
    createWindowWith(1, {u"test-picture \"Solid white\""_s});
    // The region frame is shown before the scan, to check that it survives the new page.
    shape()->setGeometry(10, 10, 40, 40);
    shape()->show();
    ScanDialog* dialog = openScanner(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Noname frontend-tester"_s);

    auto* resolution = dialog->findChild<QDoubleSpinBox*>(u"resolution"_s);
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->minimum(), 1);
    EXPECT_EQ(resolution->maximum(), 1200);
    EXPECT_EQ(resolution->suffix(), u" dpi"_s);
    // 254 dpi is the resolution written into test.conf by configureSaneTestDevices.
    EXPECT_EQ(resolution->value(), 254);
    // setValue is programmatic, so the test waits until the device reports the new value.
    resolution->setValue(127);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return findOption(dialog->options(), u"resolution"_s)->value.toInt() == 127; },
        kWaitMs));
    choose(dialog, u"mode"_s, u"Color"_s);

    button(dialog, u"ButtonDialogScan"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogClosed(); }, kWaitMs));
    // The page is 10 x 20 mm. At 127 dpi that is 10/25.4 x 127 = 50 by 20/25.4 x 127 = 100 pixels,
    // half of the 100 x 200 it has at 254 dpi.
    EXPECT_EQ(view()->picture().size(), QSize(50, 100));
    EXPECT_EQ(view()->picture().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_TRUE(shape()->isVisible()) << "the region frame stays over the new page";
    EXPECT_EQ(window->statusText(), QString());

    // The values come back the next time, from the settings file.
    createWindow();
    // The new window lists its scanners again before the menu can be used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listsBuilt() > 0; }, kWaitMs));
    dialog = openScanner(0);
    ASSERT_NE(dialog, nullptr);
    // The resolution and mode come from the settings file that the scan above wrote.
    EXPECT_EQ(dialog->findChild<QDoubleSpinBox*>(u"resolution"_s)->value(), 127);
    EXPECT_EQ(dialog->findChild<QComboBox*>(u"mode"_s)->currentText(), u"Color"_s);
    // Cancel without a running scan closes the dialog.
    button(dialog, u"ButtonDialogCancel"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogClosed(); }, kWaitMs));
}

TEST_F(ScanWindowTest, EveryKindOfOptionGetsItsWidgetWithinTheDialogsWidth)
{
    // This option makes the backend offer an option of every type and constraint, each checked
    // below by its widget class.
    createWindowWith(1, {u"enable-test-options true"_s});
    ScanDialog* dialog = openScanner(0);
    ASSERT_NE(dialog, nullptr);
    auto* check = dialog->findChild<QCheckBox*>(u"bool-soft-select-soft-detect"_s);
    auto* words = dialog->findChild<QComboBox*>(u"int-constraint-word-list"_s);
    auto* range = dialog->findChild<QDoubleSpinBox*>(u"int-constraint-range"_s);
    auto* text = dialog->findChild<QLineEdit*>(u"string"_s);
    auto* longList = dialog->findChild<QComboBox*>(u"string-constraint-string-list"_s);
    ASSERT_TRUE(check && words && range && text && longList);
    EXPECT_EQ(words->currentText(), u"42 bit"_s);
    EXPECT_EQ(range->singleStep(), 2);
    // The range gets a slider next to its spin box, named after the option with "Slider" added.
    EXPECT_NE(dialog->findChild<QSlider*>(u"int-constraint-rangeSlider"_s), nullptr);
    EXPECT_TRUE(text->text().startsWith(u"This is the contents"_s));
    EXPECT_NE(dialog->findChild<QPushButton*>(u"button"_s), nullptr);
    // Arrays and values the program cannot set get no widget.
    EXPECT_EQ(dialog->findChild<QWidget*>(u"gamma-table"_s), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>(u"bool-hard-select"_s), nullptr);
    // A very long list entry does not widen the dialog beyond its view.
    auto* scroll = dialog->findChild<QScrollArea*>();
    // The content being no wider than the viewport means no horizontal scrolling.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());

    // The click alone is not enough: the test waits until the device's option reads true.
    check->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return findOption(dialog->options(), u"bool-soft-select-soft-detect"_s)->value == true;
        },
        kWaitMs));
}

TEST_F(ScanWindowTest, PickingTheScannerTwiceInARowOpensOneWorkingDialog)
{
    createWindowWith(2);
    // The second pick comes before the first dialog has shown; openScanner then waits for a
    // visible dialog.
    scannerMenu()->actions().at(1)->trigger();
    ScanDialog* dialog = openScanner(0);
    ASSERT_NE(dialog, nullptr);
    // The wait gives a late dialog from either pick time to appear before only one is counted.
    QTest::qWait(200);
    EXPECT_EQ(window->findChildren<ScanDialog*>().size(), 1);
    button(dialog, u"ButtonDialogScan"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogClosed(); }, kWaitMs));
    // The page is 100 x 200 pixels, the configured page size at the default 254 dpi.
    EXPECT_EQ(view()->picture().size(), QSize(100, 200));
}

TEST_F(ScanWindowTest, CancelDuringAScanLeavesTheWindowAsItWas)
{
    // 1.3 MB in 64 KB pieces, 100 ms apart.
    createWindowWith(1, {u"mode Color"_s, u"resolution 1200"_s, u"read-delay true"_s,
                         u"read-delay-duration 100000"_s});
    ScanDialog* dialog = openScanner(0);
    ASSERT_NE(dialog, nullptr);
    auto* progress = dialog->findChild<QProgressBar*>(u"ProgressBarScan"_s);
    QPushButton* scan = button(dialog, u"ButtonDialogScan"_s);
    scan->click();
    // Scan stays disabled while a scan is running.
    EXPECT_FALSE(scan->isEnabled());
    // Waiting for progress makes the cancel land in the middle of the read, not before it starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0; }, kWaitMs));
    button(dialog, u"ButtonDialogCancel"_s)->click();
    // Scan becoming enabled again marks the end of the cancelled scan.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan->isEnabled(); }, kWaitMs));
    QTest::qWait(300); // nothing arrives after the cancel
    EXPECT_FALSE(view()->hasPicture());
    EXPECT_FALSE(startButton()->isEnabled());
    EXPECT_EQ(window->statusText(), QString());
    EXPECT_FALSE(dialogClosed()) << "a cancelled scan keeps the dialog";
    // With no scan running, the same button now closes the dialog.
    button(dialog, u"ButtonDialogCancel"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogClosed(); }, kWaitMs));
}

TEST_F(ScanWindowTest, DeviceErrorIsReportedInTheStatusBar)
{
    // The backend ends every read with the jammed status.
    createWindowWith(1, {u"read-status-code \"SANE_STATUS_JAMMED\""_s});
    ScanDialog* dialog = openScanner(0);
    ASSERT_NE(dialog, nullptr);
    button(dialog, u"ButtonDialogScan"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->statusText().isEmpty(); }, kWaitMs));
    // The message adds SANE's own text for the status after the program's prefix.
    EXPECT_EQ(window->statusText(), u"Scanning failed: Document feeder jammed"_s);
    EXPECT_FALSE(view()->hasPicture());
    EXPECT_FALSE(startButton()->isEnabled());

    // Cleared, the next scan brings its page and the failure text goes.
    choose(dialog, u"read-return-value"_s, u"Default"_s);
    // The dialog stayed open after the failure, so the same dialog scans again.
    button(dialog, u"ButtonDialogScan"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogClosed(); }, kWaitMs));
    EXPECT_TRUE(view()->hasPicture());
    EXPECT_EQ(window->statusText(), QString());
}

// The batch window's scanner dialog: one press of Scan reads the whole
// feeder, each page a row of the list with its lossless file; the values
// chosen are remembered for the main window's Scan as well.
TEST_F(ScanWindowTest, BatchScanReadsEveryPageOfTheFeederIntoTheList)
{
    createWindowWith(1, {u"test-picture \"Grid\""_s});
    TFormPDF* form = window->openBatchWindow();
    // The batch window builds its own scanner list and counts its listings on its own counter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->scannerListsBuilt() > 0; }, kWaitMs));
    auto* scan = form->findChild<QPushButton*>(u"ButtonScan"_s);
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(scan->isEnabled());
    ScanDialog* dialog = openBatchScanner(form);
    ASSERT_NE(dialog, nullptr);
    // With the feeder as source, one Scan reads pages until the feeder is empty; the backend gives
    // ten here.
    choose(dialog, u"source"_s, u"Automatic Document Feeder"_s);
    button(dialog, u"ButtonDialogScan"_s)->click();
    // The dialog goes away only after the last page of the feeder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->findChild<ScanDialog*>(); }, kWaitMs));

    auto* list = form->findChild<QTableWidget*>(u"ListView1"_s);
    ASSERT_EQ(list->rowCount(), 10);
    const QString scans = dataFolder() + u"scans/"_s;
    for (int row = 0; row < 10; ++row) {
        const QString path = list->item(row, 0)->text();
        EXPECT_TRUE(path.startsWith(scans)) << path.toStdString();
        // Pages are numbered from 1 with four digits, so row 0 is page-0001.png.
        EXPECT_TRUE(path.endsWith(u"/page-%1.png"_s.arg(row + 1, 4, 10, QLatin1Char('0'))));
        // Each file holds the configured 100 x 200 pixel page.
        EXPECT_EQ(QImage(path).size(), QSize(100, 200));
        EXPECT_EQ(list->item(row, 1)->text(), u"1"_s);
        // However narrow the column, the page's name shows; the path is
        // the tooltip.
        const QString shown = list->fontMetrics().elidedText(path, list->textElideMode(), 120);
        EXPECT_TRUE(shown.endsWith(QFileInfo(path).fileName())) << shown.toStdString();
        EXPECT_EQ(list->item(row, 0)->toolTip(), path);
    }
    // Button2 becomes enabled once the list has rows; in the jam test, with no rows, it stays
    // disabled.
    EXPECT_TRUE(form->findChild<QPushButton*>(u"Button2"_s)->isEnabled());
    EXPECT_FALSE(view()->hasPicture()) << "the main window's picture is not touched";

    // The main window's dialog opens with the feeder chosen in the batch window, so both read the
    // same remembered values.
    ScanDialog* mainDialog = openScanner(0);
    ASSERT_NE(mainDialog, nullptr);
    EXPECT_EQ(findOption(mainDialog->options(), u"source"_s)->value.toString(),
              u"Automatic Document Feeder"_s);
}

// A jam says why in the batch window's dialog and adds no row.
TEST_F(ScanWindowTest, BatchScanThatJamsSaysWhy)
{
    createWindowWith(1, {u"read-status-code \"SANE_STATUS_JAMMED\""_s});
    TFormPDF* form = window->openBatchWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->scannerListsBuilt() > 0; }, kWaitMs));
    ScanDialog* dialog = openBatchScanner(form);
    ASSERT_NE(dialog, nullptr);
    button(dialog, u"ButtonDialogScan"_s)->click();
    auto* status = dialog->findChild<QLabel*>(u"LabelScanStatus"_s);
    // In the batch dialog the failure shows in the dialog's own status label as well as in the
    // batch window's status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->text().isEmpty(); }, kWaitMs));
    EXPECT_EQ(status->text(), u"Scanning failed: Document feeder jammed"_s);
    EXPECT_EQ(form->statusText(), u"Scanning failed: Document feeder jammed"_s);
    EXPECT_EQ(form->findChild<QTableWidget*>(u"ListView1"_s)->rowCount(), 0);
    EXPECT_FALSE(form->findChild<QPushButton*>(u"Button2"_s)->isEnabled());
}

} // namespace
} // namespace scrivo::test
