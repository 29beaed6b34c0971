// SPDX-License-Identifier: GPL-3.0-or-later
// The scanner core against SANE's test backend: real libsane, real frames.
#include "scan/core/sanelibrary.h"
#include "scan/core/scanner.h"
#include "scan/sanetestdevices.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using namespace Qt::StringLiterals;
using test::configureSaneTestDevices;

// Drives the asynchronous Scanner through its signals against the SANE test backend, turning each
// request into a blocking call that waits up to kWaitMs for the answer. Each test first calls
// configureSaneTestDevices, then lists devices with restart so the new configuration is read, then
// opens a device with remembered values, then scans. Each helper creates its QSignalSpy before it
// issues the request, so an emission made during the call is still caught. Pure functions such as
// scannerLabels, startingResolution, isFeederSource and the remembered-value encoding are checked
// on hand-built inputs without opening any device.
constexpr int kWaitMs = 20000;

// Waits for the next emission of a signal and returns its arguments.
QList<QVariant> next(QSignalSpy& spy)
{
    // An emission may already be queued in the spy, so it only waits when the spy is empty. A
    // timeout yields an empty list, and every caller treats that as failure.
    if (spy.isEmpty() && !spy.wait(kWaitMs))
        return {};
    return spy.takeFirst();
}

struct Listing {
    bool available = false;
    ScannerDevices devices;
};

Listing listDevices(Scanner& scanner, bool restart = false)
{
    // The spy exists before listDevices is called, so a devicesListed emitted inside that call is
    // not lost.
    QSignalSpy spy(&scanner, &Scanner::devicesListed);
    scanner.listDevices(restart);
    const QList<QVariant> args = next(spy);
    // devicesListed carries (available, devices). Any other shape, including the empty list from a
    // timeout, gives a default Listing with available false and no devices.
    if (args.size() != 2)
        return {};
    return {args[0].toBool(), args[1].value<ScannerDevices>()};
}

ScanOptions openDevice(Scanner& scanner, const RememberedValues& values = {},
                       const QString& name = QStringLiteral("test:0"))
{
    QSignalSpy spy(&scanner, &Scanner::deviceOpened);
    scanner.openDevice(name, values);
    const QList<QVariant> args = next(spy);
    // A timeout, for example when deviceFailed fires instead of deviceOpened, gives empty options,
    // which the tests check with isEmpty.
    return args.size() == 2 ? args[1].value<ScanOptions>() : ScanOptions();
}

ScanResult scan(Scanner& scanner)
{
    QSignalSpy spy(&scanner, &Scanner::scanFinished);
    scanner.startScan();
    const QList<QVariant> args = next(spy);
    // A timeout becomes a Failed result with the reason "timeout", so assertions on outcome fail
    // cleanly instead of reading an argument that is not there.
    return args.isEmpty() ? ScanResult{ScanResult::Outcome::Failed, {}, QStringLiteral("timeout")}
                          : args[0].value<ScanResult>();
}

TEST(Scanner, ListsTheTestDevicesInOrderByVendorAndModel)
{
    configureSaneTestDevices(2);
    Scanner scanner;
    const Listing listing = listDevices(scanner, true);
    ASSERT_TRUE(listing.available);
    ASSERT_EQ(listing.devices.size(), 2);
    EXPECT_EQ(listing.devices[0].name, QStringLiteral("test:0"));
    EXPECT_EQ(listing.devices[1].name, QStringLiteral("test:1"));
    // productName joins vendor and model with a space, as the labels test below also shows.
    EXPECT_EQ(listing.devices[0].productName(), QStringLiteral("Noname frontend-tester"));
}

TEST(ScannerLabels, SameProductsAreToldApartByTheirDeviceNames)
{
    const ScannerDevices devices = {
        {u"test:0"_s, u"Noname"_s, u"frontend-tester"_s, {}},
        {u"epson2:net:10.0.0.5"_s, u"Epson"_s, u"GT-1500"_s, {}},
        {u"test:1"_s, u"Noname"_s, u"frontend-tester"_s, {}},
        {u"v4l:/dev/video0"_s, {}, {}, {}},
        {u"v4l:/dev/video1"_s, {}, {}, {}},
    };
    // Labels come from vendor and model. Only a pair shared by several devices gets the device
    // name in brackets, so the Epson keeps its plain label. Devices with no vendor or model fall
    // back to their name alone.
    EXPECT_EQ(scannerLabels(devices),
              (QStringList{u"Noname frontend-tester (test:0)"_s, u"Epson GT-1500"_s,
                           u"Noname frontend-tester (test:1)"_s, u"v4l:/dev/video0"_s,
                           u"v4l:/dev/video1"_s}));
    // With a single device nothing clashes, so no bracketed name is added.
    EXPECT_EQ(scannerLabels({devices[0]}), QStringList{u"Noname frontend-tester"_s});
}

TEST(Scanner, RestartSeesAChangedConfiguration)
{
    configureSaneTestDevices(0);
    Scanner scanner;
    // A configuration with zero devices must still produce a listing, and that listing is empty.
    EXPECT_TRUE(listDevices(scanner, true).devices.isEmpty());
    configureSaneTestDevices(3);
    EXPECT_EQ(listDevices(scanner, true).devices.size(), 3);
    // SANE is let go after each listing, so any later listing sees it too.
    configureSaneTestDevices(2);
    EXPECT_EQ(listDevices(scanner).devices.size(), 2);
}

// Some backends take seconds in sane_exit: it runs after each use, while
// the window is open, so that closing the window never waits for it.
TEST(Scanner, SaneRunsOnlyWhileADeviceIsOpen)
{
    configureSaneTestDevices(1);
    Scanner scanner;
    // Holding the shared library handle lets the test watch isStarted; the listing below shows
    // that acquiring the handle does not itself start SANE.
    const std::shared_ptr<SaneLibrary> library = SaneLibrary::acquire();
    ASSERT_EQ(listDevices(scanner, true).devices.size(), 1);
    EXPECT_FALSE(library->isStarted()) << "after the listing";
    ASSERT_FALSE(openDevice(scanner).isEmpty());
    EXPECT_TRUE(library->isStarted());
    EXPECT_EQ(scan(scanner).outcome, ScanResult::Outcome::Picture);
    scanner.closeDevice();
    // isStarted is polled rather than checked once, because stopping after closeDevice is not
    // required to be immediate.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !library->isStarted(); }, kWaitMs))
        << "after the device closed";

    QSignalSpy failed(&scanner, &Scanner::deviceFailed);
    // Only one test device is configured, so test:7 cannot open, and SANE must be stopped again
    // after the failure.
    scanner.openDevice(u"test:7"_s, {});
    EXPECT_FALSE(next(failed).isEmpty());
    EXPECT_FALSE(library->isStarted()) << "after a device that did not open";
}

TEST(Scanner, StartsAtAResolutionThatReadsTextUnlessOneIsRemembered)
{
    // The extra configuration line makes the device's own resolution 1 dpi, so with nothing
    // remembered the opened device starts at 300.
    configureSaneTestDevices(1, {u"resolution 1"_s});
    Scanner scanner;
    listDevices(scanner, true);
    const auto resolutionOf = [](const ScanOptions& options) {
        const ScanOption* resolution = findOption(options, u"resolution"_s);
        return resolution ? resolution->value.toDouble() : 0.0;
    };
    EXPECT_EQ(resolutionOf(openDevice(scanner)), 300);
    // A remembered resolution wins over the starting value.
    EXPECT_EQ(resolutionOf(openDevice(scanner, {{u"resolution"_s, u"75"_s}})), 75);
    // Other remembered values leave the starting resolution to it.
    EXPECT_EQ(resolutionOf(openDevice(scanner, {{u"mode"_s, u"Gray"_s}})), 300);
}

TEST(ScanOptions, StartingResolutionReadsTextOrKeepsTheDevicesOwn)
{
    // Builds a settable, active dpi option of Int kind, so value holds an int, with the given
    // constraint.
    const auto option = [](double value, ScanOption::Constraint constraint) {
        ScanOption o;
        o.name = u"resolution"_s;
        o.kind = ScanOption::Kind::Int;
        o.unit = ScanOption::Unit::Dpi;
        o.settable = true;
        o.constraint = constraint;
        o.value = int(value);
        return o;
    };
    const auto range = [&](double value, double minimum, double maximum, double step) {
        ScanOption o = option(value, ScanOption::Constraint::Range);
        o.minimum = minimum;
        o.maximum = maximum;
        o.step = step;
        return o;
    };
    const auto list = [&](double value, QList<double> numbers) {
        ScanOption o = option(value, ScanOption::Constraint::NumberList);
        o.numbers = numbers;
        return o;
    };
    // The cases pin the rule. The smallest allowed value at or above 300 is chosen, or the largest
    // allowed value if none reaches 300. The device's value stays when it is already high enough
    // (254 is) or already the largest. For a 50 to 1200 range in steps of 100, the grid is 50,
    // 150, 250, 350, so 350 is chosen. The unordered list {600, 75, 150} gives 600.
    const struct {
        const char* label;
        ScanOption option;
        QVariant expected; // invalid: the device's own value stays
    } cases[] = {
        {"range from 1", range(1, 1, 1200, 1), 300},
        {"own value reads text", range(254, 1, 1200, 1), QVariant()},
        {"steps of 25 from 50", range(75, 50, 1200, 25), 300},
        {"steps of 100 from 50", range(75, 50, 1200, 100), 350},
        {"tops out below 300", range(50, 50, 150, 0), 150},
        {"list with 300", list(75, {75, 150, 300, 600}), 300},
        {"list without 300", list(75, {600, 75, 150}), 600},
        {"list below 300", list(75, {75, 100, 150}), 150},
        {"own value is the highest", list(150, {75, 150}), QVariant()},
        {"free value", option(50, ScanOption::Constraint::None), QVariant()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startingResolution(c.option), c.expected) << c.label;
    // A Fixed option holds doubles, so its starting value comes back as the double 300.0, not as
    // an int.
    ScanOption fixed = range(1, 1, 1200, 0);
    fixed.kind = ScanOption::Kind::Fixed;
    fixed.value = 1.0;
    EXPECT_EQ(startingResolution(fixed), QVariant(300.0));
    // An inactive option gives no starting value at all.
    ScanOption inactive = range(1, 1, 1200, 1);
    inactive.active = false;
    EXPECT_FALSE(startingResolution(inactive).isValid());
}

// One frame format: the remembered values to set, the expected picture size, and the colour of the
// pixel at (0, 0).
struct FormatCase {
    const char* label;
    RememberedValues values;
    QSize size;
    QRgb firstPixel;
};

TEST(Scanner, DeliversEveryFrameFormatAsAnRgbPicture)
{
    configureSaneTestDevices(1);
    Scanner scanner;
    const auto white = QStringLiteral("Solid white");
    // Cases that set Solid white expect a white first pixel. The others use the backend's default
    // picture, whose top-left pixel is black.
    const QList<FormatCase> cases = {
        {"gray 8", {}, {100, 200}, qRgb(0, 0, 0)},
        {"gray 1",
         {{u"depth"_s, u"1"_s}, {u"test-picture"_s, white}},
         {100, 200},
         qRgb(255, 255, 255)},
        {"gray 16",
         {{u"depth"_s, u"16"_s}, {u"test-picture"_s, white}},
         {100, 200},
         qRgb(255, 255, 255)},
        {"colour 8",
         {{u"mode"_s, u"Color"_s}, {u"test-picture"_s, white}},
         {100, 200},
         qRgb(255, 255, 255)},
        {"colour 1", {{u"mode"_s, u"Color"_s}, {u"depth"_s, u"1"_s}}, {100, 200}, qRgb(0, 0, 0)},
        {"three-pass 16",
         {{u"mode"_s, u"Color"_s},
          {u"depth"_s, u"16"_s},
          {u"three-pass"_s, u"1"_s},
          {u"test-picture"_s, white}},
         {100, 200},
         qRgb(255, 255, 255)},
        // A hand-held scanner does not know its length and is 11 cm wide.
        {"hand scanner", {{u"hand-scanner"_s, u"1"_s}}, {1100, 200}, qRgb(0, 0, 0)},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        listDevices(scanner, true); // the test devices forget earlier values
        ASSERT_FALSE(openDevice(scanner, c.values).isEmpty());
        const ScanResult result = scan(scanner);
        ASSERT_EQ(result.outcome, ScanResult::Outcome::Picture) << result.reason.toStdString();
        // Every mode and depth, including 1-bit, 16-bit and three-pass colour, must arrive as
        // 32-bit RGB.
        EXPECT_EQ(result.picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(result.picture.width(), c.size.width());
        // A hand scanner's length is not known in advance, so only its width and a height above
        // zero are checked.
        if (c.size.width() != 1100) {
            EXPECT_EQ(result.picture.height(), c.size.height());
        }
        EXPECT_GT(result.picture.height(), 0);
        EXPECT_EQ(result.picture.pixel(0, 0), c.firstPixel);
    }
}

TEST(Scanner, ThreePassFramesGiveTheSamePictureAsOnePass)
{
    configureSaneTestDevices(1, {QStringLiteral("test-picture \"Color pattern\"")});
    Scanner scanner;
    listDevices(scanner, true);
    const RememberedValues colour = {{u"mode"_s, u"Color"_s}};
    openDevice(scanner, colour);
    // The one-pass colour picture is the reference that both pass orders must reproduce exactly,
    // so each separate frame has to land in its own channel whatever order the frames arrive in.
    const QImage onePass = scan(scanner).picture;
    for (const QString& order : {QStringLiteral("RGB"), QStringLiteral("BGR")}) {
        openDevice(scanner, colour + RememberedValues{{u"three-pass"_s, u"1"_s},
                                                      {u"three-pass-order"_s, order}});
        const QImage threePass = scan(scanner).picture;
        ASSERT_FALSE(onePass.isNull());
        EXPECT_EQ(threePass, onePass) << order.toStdString();
    }
}

TEST(Scanner, EachScanTakesOnePageFromTheFeeder)
{
    // The test feeder holds ten pages: ten scans take one each, then it is
    // empty. Had a scan read on past its first page, it would run dry sooner.
    configureSaneTestDevices(1);
    Scanner scanner;
    listDevices(scanner, true);
    openDevice(scanner, {{u"source"_s, u"Automatic Document Feeder"_s}});
    for (int page = 1; page <= 10; ++page) {
        const ScanResult result = scan(scanner);
        ASSERT_EQ(result.outcome, ScanResult::Outcome::Picture) << "page " << page;
        EXPECT_EQ(result.picture.size(), QSize(100, 200));
    }
    const ScanResult empty = scan(scanner);
    EXPECT_EQ(empty.outcome, ScanResult::Outcome::Failed);
    // The reason is the backend's status text for an empty feeder.
    EXPECT_EQ(empty.reason, QStringLiteral("Document feeder out of documents"));
}

// A scan of every page: the pages that reached their files, and the end.
struct AllPages {
    QStringList files;
    // Starts as a timeout failure, so a scanFinished that never comes shows up as a failure.
    ScanResult result{ScanResult::Outcome::Failed, {}, QStringLiteral("timeout")};
};

AllPages scanAllPages(Scanner& scanner, const QString& folder,
                      const std::function<void(int)>& onPage = {})
{
    AllPages pages;
    // The connection is tied to this local receiver, so it is cut when the helper returns and no
    // later pageScanned can write into the returned pages.
    QObject receiver;
    QObject::connect(&scanner, &Scanner::pageScanned, &receiver, [&](const QString& path) {
        pages.files << path;
        if (onPage)
            onPage(int(pages.files.size()));
    });
    QSignalSpy finished(&scanner, &Scanner::scanFinished);
    scanner.startScanOfAllPages(folder);
    // pages.result keeps its timeout default unless scanFinished arrives.
    if (const QList<QVariant> args = next(finished); !args.isEmpty())
        pages.result = args[0].value<ScanResult>();
    return pages;
}

// One press reads the whole feeder, each page a lossless file of its own,
// and ends when the feeder is empty; the next press finds it empty.
TEST(Scanner, ScanOfAllPagesReadsTheFeederUntilItIsEmpty)
{
    configureSaneTestDevices(1, {u"test-picture \"Grid\""_s});
    Scanner scanner;
    listDevices(scanner, true);
    openDevice(scanner, {{u"source"_s, u"Automatic Document Feeder"_s}});
    QTemporaryDir folder;
    const QString pages = folder.filePath(u"feed"_s);
    const AllPages feed = scanAllPages(scanner, pages);
    EXPECT_EQ(feed.result.outcome, ScanResult::Outcome::Picture)
        << feed.result.reason.toStdString();
    EXPECT_EQ(feed.result.pages, 10);
    ASSERT_EQ(feed.files.size(), 10);
    for (int page = 1; page <= 10; ++page) {
        // Pages are numbered from 1 and padded to four digits, so page 3 is page-0003.png inside
        // the folder passed to the scan.
        const QString expected =
            QDir(pages).filePath(u"page-%1.png"_s.arg(page, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(feed.files.at(page - 1), expected);
        const QImage picture(expected);
        EXPECT_EQ(picture.size(), QSize(100, 200)) << page;
        EXPECT_EQ(picture.format(), QImage::Format_Grayscale8) << "grey pages stay grey";
    }
    // Lossless: the file holds the very pixels a one-page scan gives.
    openDevice(scanner, {{u"source"_s, u"Flatbed"_s}});
    // The file is converted to RGB32 because that is the format a single scan delivers, so the
    // comparison is pixel against pixel.
    EXPECT_EQ(scan(scanner).picture,
              QImage(feed.files.first()).convertToFormat(QImage::Format_RGB32));

    openDevice(scanner, {{u"source"_s, u"Automatic Document Feeder"_s}});
    const AllPages empty = scanAllPages(scanner, folder.filePath(u"again"_s));
    // Reopening may or may not refill the test feeder, so both an immediate empty failure and a
    // full second feed are accepted.
    if (empty.result.outcome == ScanResult::Outcome::Failed) {
        EXPECT_EQ(empty.result.reason, u"Document feeder out of documents"_s);
        EXPECT_EQ(empty.result.pages, 0);
    } else {
        // The device refilled its feeder on opening again.
        EXPECT_EQ(empty.result.pages, 10);
    }
}

// A flatbed holds one sheet: scanning "all pages" reads it once.
TEST(Scanner, ScanOfAllPagesFromAFlatbedReadsOnePage)
{
    configureSaneTestDevices(1);
    Scanner scanner;
    listDevices(scanner, true);
    openDevice(scanner, {{u"source"_s, u"Flatbed"_s}});
    QTemporaryDir folder;
    const AllPages flatbed = scanAllPages(scanner, folder.path());
    EXPECT_EQ(flatbed.result.outcome, ScanResult::Outcome::Picture);
    // A flatbed source counts as one page, and it is still written as a file.
    EXPECT_EQ(flatbed.result.pages, 1);
    EXPECT_EQ(flatbed.files.size(), 1);
}

// A page that cannot be kept ends the feed with the reason; the pages
// before it stay in their files and are counted.
TEST(Scanner, PageThatCannotBeWrittenEndsTheFeedKeepingThePagesBefore)
{
    configureSaneTestDevices(1);
    Scanner scanner;
    listDevices(scanner, true);
    openDevice(scanner, {{u"source"_s, u"Automatic Document Feeder"_s}});
    QTemporaryDir folder;
    // Page 4's name is taken by a folder.
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"page-0004.png/inside"_s));
    const AllPages feed = scanAllPages(scanner, folder.path());
    EXPECT_EQ(feed.result.outcome, ScanResult::Outcome::Failed);
    // Pages 1 to 3 are written. Writing page 4 fails because a folder holds its name, so the count
    // stops at 3.
    EXPECT_EQ(feed.result.pages, 3);
    EXPECT_FALSE(feed.result.reason.isEmpty());
    ASSERT_EQ(feed.files.size(), 3);
    for (const QString& file : feed.files)
        EXPECT_EQ(QImage(file).size(), QSize(100, 200));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3) << "no half-written page";

    // The device is reset: it scans again.
    EXPECT_EQ(scan(scanner).outcome, ScanResult::Outcome::Picture);
}

// Cancel during a feed: the pages that arrived stay.
TEST(Scanner, CancelDuringAFeedKeepsThePagesThatArrived)
{
    configureSaneTestDevices(1);
    Scanner scanner;
    listDevices(scanner, true);
    // A 1000-byte read limit with a 20 ms delay per read slows every page, so the cancel issued at
    // page two lands while later pages are still coming in.
    openDevice(scanner, {{u"source"_s, u"Automatic Document Feeder"_s},
                         {u"read-limit"_s, u"1"_s},
                         {u"read-limit-size"_s, u"1000"_s},
                         {u"read-delay"_s, u"1"_s},
                         {u"read-delay-duration"_s, u"20000"_s}});
    QTemporaryDir folder;
    // The callback runs from the pageScanned slot, so cancelScan is called while the feed is still
    // in progress.
    const AllPages feed = scanAllPages(scanner, folder.path(), [&scanner](int page) {
        if (page == 2)
            scanner.cancelScan();
    });
    EXPECT_EQ(feed.result.outcome, ScanResult::Outcome::Cancelled);
    // Pages read before the cancel takes effect may still arrive, so only a range is checked.
    // Every counted page must have its file.
    EXPECT_GE(feed.result.pages, 2);
    EXPECT_LT(feed.result.pages, 10);
    EXPECT_EQ(feed.files.size(), feed.result.pages);
}

TEST(ScanSources, FeedersAreToldByTheirNames)
{
    // Both the long name and the short ADF and Duplex forms count as feeders. Headfeeder shows
    // that containing the word feeder is not enough, and an empty name is never a feeder.
    for (const QString& feeder :
         {u"Automatic Document Feeder"_s, u"ADF"_s, u"ADF Duplex"_s, u"ADF Front"_s, u"Duplex"_s})
        EXPECT_TRUE(isFeederSource(feeder)) << feeder.toStdString();
    for (const QString& other :
         {u"Flatbed"_s, u"Transparency Adapter"_s, u"Document Table"_s, u"Headfeeder"_s, QString()})
        EXPECT_FALSE(isFeederSource(other)) << other.toStdString();
}

TEST(Scanner, CancelEndsARunningScanAndTheDeviceScansAgain)
{
    configureSaneTestDevices(1);
    Scanner scanner;
    listDevices(scanner, true);
    // 1.3 MB written to the backend's pipe in 64 KB pieces, 100 ms apart:
    // two seconds of scanning.
    openDevice(scanner, {{u"mode"_s, u"Color"_s},
                         {u"resolution"_s, u"1200"_s},
                         {u"read-delay"_s, u"1"_s},
                         {u"read-delay-duration"_s, u"100000"_s}});
    QSignalSpy progress(&scanner, &Scanner::scanProgress);
    QSignalSpy finished(&scanner, &Scanner::scanFinished);
    scanner.startScan();
    ASSERT_TRUE(progress.wait(kWaitMs));
    scanner.cancelScan();
    const QList<QVariant> args = next(finished);
    ASSERT_FALSE(args.isEmpty());
    EXPECT_EQ(args[0].value<ScanResult>().outcome, ScanResult::Outcome::Cancelled);
    // The last progress report is below 50, which shows the cancel ended the scan well before its
    // end.
    EXPECT_LT(progress.constLast().at(0).toInt(), 50);

    // Reopening at 254 dpi with reads no longer delayed shows the device scans again; at 254 dpi
    // the backend gives a 100 by 200 frame.
    openDevice(scanner, {{u"resolution"_s, u"254"_s}, {u"read-delay"_s, u"0"_s}});
    EXPECT_EQ(scan(scanner).picture.size(), QSize(100, 200));
}

TEST(Scanner, DeviceErrorsEndTheScanWithTheDevicesReason)
{
    configureSaneTestDevices(1);
    Scanner scanner;
    listDevices(scanner, true);
    // The test backend makes every read return the named status, and that status's SANE message
    // becomes the reason.
    openDevice(scanner, {{u"read-return-value"_s, u"SANE_STATUS_IO_ERROR"_s}});
    const ScanResult result = scan(scanner);
    EXPECT_EQ(result.outcome, ScanResult::Outcome::Failed);
    EXPECT_EQ(result.reason, QStringLiteral("Error during device I/O"));

    QSignalSpy failed(&scanner, &Scanner::deviceFailed);
    // With one configured device, test:9 cannot open, and deviceFailed carries the SANE message as
    // its second argument.
    scanner.openDevice(QStringLiteral("test:9"), {});
    const QList<QVariant> args = next(failed);
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[1].toString(), QStringLiteral("Invalid argument"));
    EXPECT_EQ(scan(scanner).outcome, ScanResult::Outcome::Failed) << "no device is open";
}

TEST(Scanner, ReportsTheResolutionRangeAndAppliesANewValue)
{
    configureSaneTestDevices(1);
    Scanner scanner;
    listDevices(scanner, true);
    const ScanOptions options = openDevice(scanner);
    const ScanOption* resolution = findOption(options, QStringLiteral("resolution"));
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->constraint, ScanOption::Constraint::Range);
    EXPECT_EQ(resolution->minimum, 1);
    EXPECT_EQ(resolution->maximum, 1200);
    EXPECT_EQ(resolution->unit, ScanOption::Unit::Dpi);
    EXPECT_EQ(resolution->value.toDouble(), 254);

    QSignalSpy changed(&scanner, &Scanner::optionsChanged);
    // setOption answers with optionsChanged, which carries the fresh options and a message that is
    // empty on success.
    scanner.setOption(*resolution, 127.0);
    const QList<QVariant> args = next(changed);
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[1].toString(), QString());
    const ScanOptions updated = args[0].value<ScanOptions>();
    EXPECT_EQ(findOption(updated, QStringLiteral("resolution"))->value.toDouble(), 127);
    // Halving the resolution from 254 to 127 halves both sides, so 100 by 200 becomes 50 by 100.
    EXPECT_EQ(scan(scanner).picture.size(), QSize(50, 100));

    // Remembered values come back as they were kept.
    const RememberedValues kept = rememberedValues(updated);
    // Numbers are kept as text without a trailing fraction, so 127.0 becomes "127".
    EXPECT_TRUE(kept.contains({QStringLiteral("resolution"), QStringLiteral("127")}));
    const ScanOptions reopened = openDevice(scanner, kept);
    EXPECT_EQ(findOption(reopened, QStringLiteral("resolution"))->value.toDouble(), 127);
}

TEST(RememberedValues, SurviveOneSettingsLine)
{
    const RememberedValues values = {{u"mode"_s, u"Color"_s},
                                     {u"x"_s, u"a=b&c%d+e f"_s},
                                     {u"note"_s, u"two\r\nlines [\u00e9]"_s},
                                     {u"empty"_s, QString()}};
    // The encoded line holds no line breaks or spaces, so it fits in one settings entry. Decoding
    // still restores every value, including reserved characters, non-ASCII text and an empty
    // value.
    const QString line = encodeRemembered(values);
    EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r') || line.contains(u' '));
    EXPECT_EQ(decodeRemembered(line), values);
    // Malformed input, made only of an empty key and empty pairs, decodes to no values.
    EXPECT_TRUE(decodeRemembered(u"=x&&"_s).isEmpty());

    // A device name becomes a settings key without =, brackets or spaces, while a plain name like
    // test:0 stays unchanged.
    const QString key = deviceSettingsKey(u"net:host=1 [a]%"_s);
    for (QChar bad : {u'=', u'[', u']', u' '})
        EXPECT_FALSE(key.contains(bad)) << key.toStdString();
    EXPECT_EQ(deviceSettingsKey(u"test:0"_s), u"test:0"_s);
}

} // namespace
} // namespace scrivo
