// SPDX-License-Identifier: GPL-3.0-or-later
// Files named on the command line, as a file manager's "Open With" starts
// the application with them.
#include "app/core/startfiles.h"
#include "batch/ui/pdfform.h"
#include "common/core/error.h"
#include "support/test_support.h"
#include "windowfixture.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

// One parameter set: each argument starting with "@" becomes that name inside the temporary
// folder, and the other arguments are passed as they stand; files are the expected paths as names
// in that folder; refused holds arguments expected back verbatim; batch is the expected
// opensBatch(); readScreen defaults to false.
struct ArgumentCase {
    QStringList arguments;
    QStringList files; // names below the test folder
    QStringList refused;
    bool batch;
    bool readScreen = false;
};

class StartArguments : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(StartArguments, OnlyPathsAreTaken)
{
    QTemporaryDir dir;
    // Only "-dash.png" is written, so that the dash case has an existing file; a.png, b.jpg and
    // Scan.PDF are never created, yet their cases expect them taken as files.
    ASSERT_TRUE(test::writeFileBytes(dir.filePath(QStringLiteral("-dash.png")), "x"));
    const ArgumentCase& c = GetParam();
    QStringList arguments;
    for (const QString& a : c.arguments)
        arguments << (a.startsWith(QStringLiteral("@")) ? dir.filePath(a.mid(1)) : a);
    const StartFiles start = startFilesFromArguments(arguments);
    QStringList expected;
    for (const QString& f : c.files)
        expected << dir.filePath(f);
    EXPECT_EQ(start.files, expected);
    EXPECT_EQ(start.refused, c.refused);
    EXPECT_EQ(start.opensBatch(), c.batch);
    EXPECT_EQ(start.readScreen, c.readScreen);
    // Only a start without files goes to a running instance.
    EXPECT_EQ(start.forRunningInstance(), c.files.isEmpty() && c.refused.isEmpty());
}

// Traced through the cases: one PNG gives batch false; a lone "Scan.PDF" or two pictures give
// true; "--help" is refused while the empty string appears in neither list; "--read-screen=now" is
// refused rather than taken as the option; no arguments give empty lists.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartArguments,
    ::testing::Values(
        ArgumentCase{{QStringLiteral("@a.png")}, {QStringLiteral("a.png")}, {}, false},
        ArgumentCase{{QStringLiteral("@Scan.PDF")}, {QStringLiteral("Scan.PDF")}, {}, true},
        ArgumentCase{{QStringLiteral("@a.png"), QStringLiteral("@b.jpg")},
                     {QStringLiteral("a.png"), QStringLiteral("b.jpg")},
                     {},
                     true},
        // An existing file whose name starts with a dash is a file.
        ArgumentCase{{QStringLiteral("@-dash.png")}, {QStringLiteral("-dash.png")}, {}, false},
        ArgumentCase{{QStringLiteral("--help"), QStringLiteral("@a.png"), QString()},
                     {QStringLiteral("a.png")},
                     {QStringLiteral("--help")},
                     false},
        ArgumentCase{{QStringLiteral("-platform")}, {}, {QStringLiteral("-platform")}, false},
        // The one option: reading from the screen, alone or with files.
        ArgumentCase{{QStringLiteral("--read-screen")}, {}, {}, false, true},
        ArgumentCase{{QStringLiteral("@a.png"), QStringLiteral("--read-screen")},
                     {QStringLiteral("a.png")},
                     {},
                     false,
                     true},
        ArgumentCase{{QStringLiteral("--read-screen=now")},
                     {},
                     {QStringLiteral("--read-screen=now")},
                     false},
        ArgumentCase{{}, {}, {}, false}));

// The entry's keys as the desktop reads them (values taken verbatim).
QString desktopEntryValue(const QString& key)
{
    // The folder comes from the compile-time macro, joined to the literal by string-literal
    // concatenation.
    QFile entry(QStringLiteral(SCRIVO_TEST_SOURCE_DIR "/data/scrivo.desktop"));
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly));
    // The first line beginning with "key=" wins; mid(key.size() + 1) skips the key and its '=',
    // and trimmed() drops a trailing carriage return or blanks.
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith(QByteArray(key.toUtf8() + '=')))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    // With no matching line the result is empty, so the callers' comparisons fail instead of
    // reading past the file.
    return {};
}

TEST(DesktopEntry, DeclaresTheOpenedTypesAndTakesFiles)
{
    // %F is the desktop-entry field code for a list of local files, which lets a launcher pass
    // several files at once.
    EXPECT_EQ(desktopEntryValue(QStringLiteral("Exec")), QStringLiteral("scrivo %F"));
    // A trailing ';' leaves an empty last item; only contains() is checked, so it does no harm.
    const QStringList types = desktopEntryValue(QStringLiteral("MimeType")).split(u';');
    for (const char* type : {"image/png", "image/jpeg", "image/tiff", "image/bmp", "image/gif",
                             "image/webp", "application/pdf"})
        EXPECT_TRUE(types.contains(QLatin1String(type))) << type;
}

// Launchers and docks offer "Read Text from Screen" beside the program.
TEST(DesktopEntry, OffersReadingFromTheScreen)
{
    EXPECT_EQ(desktopEntryValue(QStringLiteral("Actions")), QStringLiteral("read-screen;"));
    QFile entry(QStringLiteral(SCRIVO_TEST_SOURCE_DIR "/data/scrivo.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    // The newlines on both sides make this match only a whole header line.
    const qsizetype group = text.indexOf("\n[Desktop Action read-screen]\n");
    ASSERT_GE(group, 0);
    // The first "Exec=" line after the group's header must be exactly the read-screen command, so
    // the group's own Exec cannot be another one.
    EXPECT_EQ(text.indexOf("\nExec=scrivo --read-screen\n", group),
              text.indexOf("\nExec=", group + 1));
    EXPECT_EQ(startFilesFromArguments({QStringLiteral("--read-screen")}).readScreen, true);
}

TEST_F(WindowTest, StartFilesOpenAPictureHere)
{
    const QString a = renderBlock(file(QStringLiteral("a.png")), {100, 80});
    window->openStartFiles({a});
    // The 100 by 80 size shows that this very file is the one in the view.
    EXPECT_EQ(view()->picture().size(), QSize(100, 80));
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_TRUE(window->findChildren<TFormPDF*>().isEmpty());
}

TEST_F(WindowTest, StartFilesFillTheBatchWindowWithoutStarting)
{
    const QString a = renderBlock(file(QStringLiteral("a.png")), {100, 80});
    const QString b = renderBlock(file(QStringLiteral("b.png")), {60, 40});
    window->openStartFiles({a, b});
    // Two files go to the batch window instead: exactly one form, its list in argument order.
    const auto forms = window->findChildren<TFormPDF*>();
    ASSERT_EQ(forms.size(), 1);
    auto* list = forms.constFirst()->findChild<QTableWidget*>(QStringLiteral("ListView1"));
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 0)->text(), b);
    // Filling the list starts no run, and the main view stays empty.
    EXPECT_FALSE(forms.constFirst()->runUnderWay());
    EXPECT_FALSE(view()->hasPicture());
}

TEST_F(WindowTest, StartFilesRefuseOptionsAndReportAFileThatCannotOpen)
{
    {
        // The inner block ends the closer's life before the broken-file part, so only the option's
        // message is counted.
        ModalCloser closer;
        window->openStartFiles({QStringLiteral("--version")});
        ASSERT_EQ(closer.texts.size(), 1);
        EXPECT_TRUE(closer.texts.constFirst().contains(QStringLiteral("--version")));
    }
    // The bytes begin like a PNG but stop short, so the file exists and fails to decode.
    ASSERT_TRUE(test::writeFileBytes(file(QStringLiteral("broken.png")), "\x89PNG truncated"));
    // The same error a failed drop gives, through the general error display.
    EXPECT_THROW(window->openStartFiles({file(QStringLiteral("broken.png"))}), ScrivoError);
    EXPECT_FALSE(view()->hasPicture());
}

} // namespace
