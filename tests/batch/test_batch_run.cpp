// SPDX-License-Identifier: GPL-3.0-or-later
// The run's queue and texts, page-picture names and the batch folder.
#include "batch/core/batchfolder.h"
#include "batch/core/batchrun.h"
#include "batch/core/pagefiles.h"
#include "batch/core/pdftools.h"
#include "common/core/error.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scrivo;
using namespace scrivo::test;

TEST(BatchRun, JoinsNonEmptyTextsInQueueOrderWithThreeEmptyLinesBetween)
{
    BatchRun run(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // Pages may finish in any order; the queue order decides.
    run.setText(2, QStringLiteral("\t C \r\n\x01"));
    run.setText(1, QStringLiteral(" \r\n "));
    run.setText(0, QStringLiteral("\nA line\nSecond line  \n"));
    EXPECT_EQ(run.joinedText(), QStringLiteral("A line\nSecond line\n\n\n\nC\n"));

    EXPECT_EQ(BatchRun({QStringLiteral("x")}).joinedText(), QString());
    // Out-of-range indexes change nothing.
    run.setText(7, QStringLiteral("Z"));
    run.setText(-1, QStringLiteral("Z"));
    EXPECT_FALSE(run.joinedText().contains(u'Z'));
}

// A stopped batch delivers a stretch of the queue at a time; a word's place
// in a page's text as the engine gave it is found in that stretch's text,
// past the lines and blanks trimming took away.
TEST(BatchRun, PlacesInAPageTextAreFoundInTheJoinedStretch)
{
    BatchRun run(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    run.setText(0, QStringLiteral("One\nTwo\n"));
    run.setText(1, QString());
    run.setText(2, QStringLiteral("\n\n  Three here\nFour\n"));
    run.setText(3, QStringLiteral("Five\n"));
    EXPECT_EQ(run.joinedText(0, 2), QStringLiteral("One\nTwo\n"));
    EXPECT_EQ(run.joinedText(2), QStringLiteral("Three here\nFour\n\n\n\nFive\n"));

    struct Case {
        int index, line, column, from;
        std::optional<std::pair<int, int>> place;
    };
    const Case cases[] = {
        {0, 1, 0, 0, std::pair(1, 0)},  // "Two"
        {2, 2, 2, 0, std::pair(5, 0)},  // "Three": two lines and two blanks trimmed
        {2, 2, 8, 0, std::pair(5, 6)},  // "here"
        {2, 3, 0, 0, std::pair(6, 0)},  // "Four"
        {3, 0, 0, 0, std::pair(10, 0)}, // "Five", after three empty lines
        {2, 2, 2, 2, std::pair(0, 0)},  // the stretch from page 2 on
        {3, 0, 0, 2, std::pair(5, 0)},  {2, 0, 0, 0, std::nullopt}, // a trimmed line
        {1, 0, 0, 0, std::nullopt},                                 // a page without text
        {0, 0, 0, 2, std::nullopt},                                 // before the stretch
        {0, 5, 0, 0, std::nullopt},                                 // past the text
    };
    for (const Case& c : cases) {
        const auto place = run.placeInJoined(c.index, {c.line, c.column}, c.from);
        ASSERT_EQ(place.has_value(), c.place.has_value()) << c.index << ":" << c.line;
        if (place) {
            EXPECT_EQ(place->line, c.place->first) << c.index << ":" << c.line;
            EXPECT_EQ(place->column, c.place->second) << c.index << ":" << c.line;
        }
    }
}

TEST(BatchRun, HandsOutEachEntryOnceAndSkipsTheRest)
{
    BatchRun run({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(run.takeNext(), 0);
    EXPECT_EQ(run.takeNext(), 1);
    run.skipRest();
    EXPECT_FALSE(run.hasNext());
    EXPECT_EQ(run.takeNext(), std::nullopt);
    EXPECT_EQ(run.started(), 3);
    EXPECT_FALSE(BatchRun().hasNext());
}

TEST(PageCountFromPdfInfo, ReadsTheLastPagesLine)
{
    const struct {
        const char* output;
        int pages;
    } cases[] = {
        {"Title: x\nPages:          3\nEncrypted: no\n", 3},
        {"PAGES:12\r\n", 12},
        {"   pages:\t 7  \r\n", 7},
        {"Pages: 2\nPages: 5\n", 5},
        {"Pages: many\n", 0},
        {"Pages: 3 pages\n", 0},
        {"Pages: -4\n", 0},
        {"Pages:\n", 0},
        {"Syntax Error: Couldn't find trailer dictionary\n", 0},
        {"Title: Pages: 9\n", 0},
        {"", 0},
        {"Pages: 99999999999999\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageCountFromPdfInfo(QString::fromUtf8(c.output)), c.pages) << c.output;
}

TEST(PageFiles, SixDigitNamesInPageOrderWhateverTheToolWrote)
{
    QTemporaryDir dir;
    const QString prefix = pageImagePrefix(dir.path(), 12);
    EXPECT_EQ(prefix, dir.filePath(QStringLiteral("image12")));
    EXPECT_EQ(pageImagePath(prefix, 3), prefix + QStringLiteral("-000003.png"));
    EXPECT_EQ(pageImagePath(prefix, 1234567), prefix + QStringLiteral("-1234567.png"));

    // A tool that numbers with two digits; another row; a folder; a link.
    for (const char* name : {"image12-10.png", "image12-02.png", "image12-01.png", "image12-11.png",
                             "image1-01.png", "image12-x.png"})
        ASSERT_TRUE(writeFileBytes(dir.filePath(QLatin1String(name)), "png"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("image12-05.png")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("image12-10.png")),
                            dir.filePath(QStringLiteral("image12-07.png"))));
    EXPECT_TRUE(normalizePageImageNames(prefix));
    QStringList expected;
    for (int page : {1, 2, 10, 11})
        expected << pageImagePath(prefix, page);
    EXPECT_EQ(listPageImages(prefix), expected);
    EXPECT_EQ(listPageImages(pageImagePrefix(dir.path(), 1)),
              QStringList{dir.filePath(QStringLiteral("image1-01.png"))});
}

TEST(PageFiles, PdfByExtensionInAnyCase)
{
    EXPECT_TRUE(isPdfPath(QStringLiteral("/a/b.PDF")));
    EXPECT_TRUE(isPdfPath(QStringLiteral("/a/b.c.Pdf")));
    EXPECT_FALSE(isPdfPath(QStringLiteral("/a.pdf/b")));
    EXPECT_FALSE(isPdfPath(QStringLiteral("/a/pdf")));
    EXPECT_FALSE(isPdfPath(QStringLiteral("/a/b.pdfx")));
}

TEST(BatchFolder, DeletesItsOwnContentAndNeverFollowsALinkOut)
{
    QTemporaryDir root;
    const QString outside = root.filePath(QStringLiteral("keep"));
    ASSERT_TRUE(writeFileBytes(outside + QStringLiteral("/precious.txt"), "data"));
    const QString folder = batchFolderPath(root.path() + u'/');
    EXPECT_EQ(folder, root.filePath(QStringLiteral("temp")));

    // Links inside the folder go as links.
    ASSERT_TRUE(writeFileBytes(folder + QStringLiteral("/image1-000001.png"), "png"));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link")));
    recreateBatchFolder(folder);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/precious.txt")));

    // The folder itself a link: the link goes, its target stays.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(outside, folder));
    recreateBatchFolder(folder);
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/precious.txt")));

    removeBatchFolder(folder);
    EXPECT_FALSE(QFileInfo::exists(folder));
    removeBatchFolder(folder); // missing is fine
}

TEST(BatchFolder, FailureNamesTheFolder)
{
    QTemporaryDir root;
    // A file where a parent folder should be.
    ASSERT_TRUE(writeFileBytes(root.filePath(QStringLiteral("data")), "x"));
    const QString folder = root.filePath(QStringLiteral("data/temp"));
    try {
        recreateBatchFolder(folder);
        FAIL() << "no error";
    } catch (const ScrivoError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Cannot create the folder ") +
                                               folder + QStringLiteral(": ")))
            << error.what();
    }
}
