// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/languagefiles.h"
#include "langdata/core/languagefilewriter.h"
#include "langdata/core/systemtraineddata.h"
#include "langdatatestfiles.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace scrivo
{
namespace
{

// LanguageFilePath joins the folder, the language name and the .traineddata ending. Names that are
// empty, are dot names or hold a separator give an empty string instead of a path.
TEST(LanguageFiles, TheLocalFileIsNamedAfterTheLanguageInsideTheFolder)
{
    EXPECT_EQ(
        LanguageFilePath(QStringLiteral("/d/tessdata"), QStringLiteral("Chinese (Simplified)")),
        QStringLiteral("/d/tessdata/Chinese (Simplified).traineddata"));
    // Each bad name would either give no file name or reach outside the folder, so every one must
    // give an empty QString.
    for (const char* bad : {"", ".", "..", "../German", "a/b"})
        EXPECT_EQ(LanguageFilePath(QStringLiteral("/d"), QString::fromLatin1(bad)), QString())
            << bad;
}

// The writer is used twice. The first is abandoned after a partial write. The second goes through
// open, write and commit, to show that only commit puts the bytes under the target name.
TEST(LanguageFileWriter, NothingAppearsUnderTheFinalNameBeforeTheCheckedCommit)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("German.traineddata"));
    const QByteArray model = test::smallTrainedData();
    {
        LanguageFileWriter writer(target);
        ASSERT_TRUE(writer.open());
        // Only the first 100 bytes of the model go out, so the file is incomplete while it is
        // looked at.
        ASSERT_TRUE(writer.write(model.constData(), 100));
        // The new file has no name at all where the system allows it.
        for (const QString& name : test::folderEntries(dir.path()))
            EXPECT_FALSE(name.endsWith(QStringLiteral(".traineddata"))) << name.toStdString();
        // Abandoned half-way: the new file goes.
    }
    // After the abandoned writer is gone the folder must be empty, with neither the target nor a
    // leftover unnamed or temporary file.
    EXPECT_EQ(test::folderEntries(dir.path()), QStringList());

    LanguageFileWriter writer(target);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.write(model.constData(), model.size()));
    // error() is printed only when commit fails, to show the reason.
    ASSERT_TRUE(writer.commit()) << writer.error().toStdString();
    EXPECT_EQ(test::readFileBytes(target), model);
    // The listing holds exactly the target, so commit left no temporary file behind.
    EXPECT_EQ(test::folderEntries(dir.path()), QStringList{QStringLiteral("German.traineddata")});
}

// Fixture that makes named subfolders inside one temporary directory, which goes away with the
// fixture after each test.
class SystemFolderTest : public ::testing::Test
{
protected:
    QString folder(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        // EXPECT is used because gtest's ASSERT cannot appear in a function that returns a value.
        // A failed mkpath marks the test failed, and the path is returned anyway.
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QTemporaryDir m_dir;
};

// Four folders are searched in order. The first holds a directory under the code name, the second
// a file that is not trained data, and the last two valid files. The result must be the third, so
// wrong kinds of entry and damaged files are skipped, and the search stops at the first good one.
TEST_F(SystemFolderTest, TheFirstFolderWithAUsableCodeFileWins)
{
    const QString none = folder(QStringLiteral("none"));
    const QString damaged = folder(QStringLiteral("damaged"));
    const QString good = folder(QStringLiteral("good"));
    const QString later = folder(QStringLiteral("later"));
    ASSERT_TRUE(test::writeFileBytes(damaged + QStringLiteral("/deu.traineddata"), "<html>"));
    ASSERT_TRUE(QDir().mkpath(none + QStringLiteral("/deu.traineddata"))); // a folder, not a file
    ASSERT_TRUE(
        test::writeFileBytes(good + QStringLiteral("/deu.traineddata"), test::smallTrainedData()));
    ASSERT_TRUE(
        test::writeFileBytes(later + QStringLiteral("/deu.traineddata"), test::smallTrainedData()));
    const QStringList folders{none, damaged, good, later};

    EXPECT_EQ(FindSystemTrainedData(QStringLiteral("deu.traineddata"), folders),
              good + QStringLiteral("/deu.traineddata"));
    // A code file found in no folder gives an empty string.
    EXPECT_EQ(FindSystemTrainedData(QStringLiteral("fra.traineddata"), folders), QString());
    // A name with a parent step is refused even though, from the damaged folder, it would reach
    // the good file.
    EXPECT_EQ(FindSystemTrainedData(QStringLiteral("../good/deu.traineddata"), {damaged}),
              QString());
}

// A shipped model is copied first, then a truncated and a missing source are tried. Each failure
// must set an error and leave the destination folder empty.
TEST_F(SystemFolderTest, CopyInstallsTheFileOrNothing)
{
    const QString system = folder(QStringLiteral("system"));
    const QString tessdata = folder(QStringLiteral("tessdata"));
    const QString target = tessdata + QStringLiteral("/German.traineddata");
    const QString model =
        test::distDir() + QStringLiteral("/tesseract/tessdata/English.traineddata");
    QString error;

    ASSERT_TRUE(CopyLanguageFile(model, target, error)) << error.toStdString();
    EXPECT_EQ(test::readFileBytes(target), test::readFileBytes(model));
    ASSERT_TRUE(QFile::remove(target));

    const QString damaged = system + QStringLiteral("/deu.traineddata");
    // The first 300 bytes of a valid container are not a whole container, so the copy must refuse
    // them.
    ASSERT_TRUE(test::writeFileBytes(damaged, test::smallTrainedData().left(300)));
    EXPECT_FALSE(CopyLanguageFile(damaged, target, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CopyLanguageFile(system + QStringLiteral("/missing"), target, error));
    // The empty listing shows that the failed copies left neither the target nor a partial file.
    EXPECT_EQ(test::folderEntries(tessdata), QStringList());
}

// Every start looks for the system's languages: the look is silent (a
// language-less engine started to ask the library for its folder printed
// its complaint on the terminal).
TEST(SystemTrainedDataFolders, AreFoundWithoutAWordOnTheTerminal)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray capture = QFile::encodeName(folder.filePath(QStringLiteral("stderr")));
    // Flushing before the swap keeps earlier buffered output out of the capture file.
    std::fflush(stderr);
    // The original stderr descriptor is kept so it can be put back after the call.
    const int saved = dup(STDERR_FILENO);
    FILE* sink = std::fopen(capture.constData(), "w");
    ASSERT_NE(sink, nullptr);
    // Until the restore, anything written to descriptor 2, including writes that bypass stdio,
    // lands in the capture file.
    dup2(fileno(sink), STDERR_FILENO);
    const QStringList folders = SystemTrainedDataFolders();
    // Flushing again pushes buffered writes from the call into the file before the descriptor goes
    // back.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(sink);
    // The capture must be empty. Comparing std::string values makes a failure print what was
    // written.
    EXPECT_EQ(test::readFileBytes(QFile::decodeName(capture)).toStdString(), std::string());
    // A second call must give the same list, so the lookup is repeatable.
    EXPECT_EQ(folders, SystemTrainedDataFolders());
}

// Every listed folder must exist and appear once. Where the Debian folder exists, its canonical
// path must come first and must hold the German file.
TEST(SystemTrainedDataFolders, StartsWithTheLibrarysOwnFolderAndListsEachOnce)
{
    const QStringList folders = SystemTrainedDataFolders();
    for (const QString& folder : folders) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_EQ(folders.count(folder), 1) << folder.toStdString();
    }
    // Debian's library keeps its languages here (the build installs
    // tesseract-ocr-deu).
    const QString debian =
        QFileInfo(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")).canonicalFilePath();
    if (!debian.isEmpty()) {
        ASSERT_FALSE(folders.isEmpty());
        EXPECT_EQ(folders.first(), debian);
        EXPECT_FALSE(FindSystemTrainedData(QStringLiteral("deu.traineddata"), folders).isEmpty());
    }
}

} // namespace
} // namespace scrivo
