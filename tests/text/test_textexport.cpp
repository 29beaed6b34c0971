// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/atomicfile.h"
#include "common/core/error.h"
#include "support/test_support.h"
#include "text/core/pdfexport.h"
#include "text/core/textexport.h"
#include "text/core/wordexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // The marker never equals any expected content, so a file that cannot be read fails the
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct ContentCase {
    QStringList lines;
    const char16_t* lineBreak;
    QByteArray bytes;
};

TEST(TextExport, JoinsLinesWithTheConventionAsUtf8WithoutBomOrTrailingBreak)
{
    // An empty list and a single empty line both give an empty file, and an empty middle line
    // gives two breaks in a row. No case gains a BOM or a trailing break.
    const ContentCase cases[] = {
        {{}, u"\r\n", QByteArray()},
        {{QString()}, u"\r\n", QByteArray()},
        {{QStringLiteral("a"), QStringLiteral("b")}, u"\r\n", "a\r\nb"},
        {{QStringLiteral("a"), QStringLiteral("b")}, u"\n", "a\nb"},
        {{QStringLiteral("a"), QString(), QStringLiteral("b")}, u"\r", "a\r\rb"},
        {{QStringLiteral("a"), QStringLiteral("b")},
         u"\u2028",
         "a\xE2\x80\xA8"
         "b"},
        {{QStringLiteral("Ünïcödé 𝄞")},
         u"\n",
         "\xC3\x9Cn\xC3\xAF"
         "c\xC3\xB6"
         "d\xC3\xA9 \xF0\x9D\x84\x9E"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const ContentCase& c : cases) {
        // Every case writes to the same path, so each export replaces the file the previous case
        // wrote.
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        exportTextFile(path, c.lines, QString::fromUtf16(c.lineBreak));
        EXPECT_EQ(readBytes(path), c.bytes) << c.lines.join(u'|').toStdString();
    }
}

TEST(TextExport, ReplacesAnExistingFileAndLeavesNoTemporaryBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    exportTextFile(path, {QStringLiteral("a much longer earlier text")}, QStringLiteral("\n"));
    exportTextFile(path, {QStringLiteral("new")}, QStringLiteral("\n"));
    // The longer earlier text must not leave a tail behind the shorter one, and the listing shows
    // no temporary file is left.
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
}

// Every export goes through one atomic replacement. Root ignores permission
// bits, so the failures are made with a writer that throws, a file-size
// limit that behaves like a full disk, a folder in the way and a missing
// folder. Each must name the file and keep the earlier content.
struct Exporter {
    const char* fileName;
    std::function<void(const QString&, const QStringList&)> run;
};

// Each entry writes the same lines to its own target; the name after "keep." also names the test
// instance.
const Exporter kExporters[] = {
    {"keep.txt",
     [](const QString& path, const QStringList& lines) {
         exportTextFile(path, lines, QStringLiteral("\n"));
     }},
    {"keep.pdf",
     [](const QString& path, const QStringList& lines) {
         exportPdfFile(path, lines,
                       {QStringLiteral("Courier New"), 10, 96, QStringLiteral("t"), QString()});
     }},
    {"keep.docx", exportWordDocument},
    {"keep.rtf", exportWordDocument},
    {"keep.odt", exportWordDocument},
};

// Text that neither compresses well nor fits in a few kilobytes.
QStringList bulkyLines()
{
    QStringList lines;
    // A fixed seed gives the same lines on every run; the top eight bits of each step, taken mod
    // 26, pick a letter. 400 lines of 40 letters come to 16000 characters.
    quint32 state = 12345;
    for (int i = 0; i < 400; ++i) {
        QString line;
        for (int j = 0; j < 40; ++j) {
            state = state * 1664525u + 1013904223u;
            line += QChar(u'a' + (state >> 24) % 26);
        }
        lines.append(line);
    }
    return lines;
}

class AtomicWriteFailure : public ::testing::TestWithParam<Exporter>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QString::fromLatin1(GetParam().fileName));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope, before the test runs, so the export finds
        // complete earlier content.
        file.write("earlier content");
    }
    // The error names the target; the earlier file and nothing else is left.
    void expectFailureKeepsOldFile(const QString& target, const std::function<void()>& action)
    {
        try {
            action();
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const ScrivoError& error) {
            // The message must carry the target in native separators. The listing afterwards shows
            // only the original file, so no temporary file survives the failure.
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(target)))
                << error.message().toStdString();
        }
        EXPECT_EQ(readBytes(m_path), "earlier content");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
                  QStringList{QString::fromLatin1(GetParam().fileName)});
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_P(AtomicWriteFailure, DiskFullKeepsTheOldFile)
{
    const QStringList lines = bulkyLines();
    // Output that cannot shrink below 4096 bytes runs into the limit partway through the write,
    // which acts like a full disk.
    EXPECT_TRUE(test::runWithFileSizeLimit(
        4096, [&] { expectFailureKeepsOldFile(m_path, [&] { GetParam().run(m_path, lines); }); }));
}

TEST_P(AtomicWriteFailure, FolderInTheWayOrMissingFolderIsReported)
{
    // A directory sits where the file should go; the second target lies in a folder that does not
    // exist. The directory must still exist afterwards.
    const QString folder = m_dir.filePath(QStringLiteral("folder.out"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& target : {folder, m_dir.filePath(QStringLiteral("missing/out.txt"))})
        expectFailureKeepsOldFile(target, [&] { GetParam().run(target, {QStringLiteral("x")}); });
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

INSTANTIATE_TEST_SUITE_P(Exports, AtomicWriteFailure, ::testing::ValuesIn(kExporters),
                         [](const auto& info) {
                             // substr(5) drops "keep.", leaving names such as "txt" or "docx".
                             return std::string(info.param.fileName).substr(5);
                         });

TEST(AtomicWrite, WriterExceptionKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    replaceFileAtomically(path, QByteArray("earlier content"));
    // The writer has already written part of the data when it throws; the exception must reach the
    // caller with the old content and no temporary file left behind.
    EXPECT_THROW(replaceFileAtomically(path,
                                       [](QIODevice& device) {
                                           device.write("half");
                                           throw ScrivoError(QStringLiteral("broken"));
                                       }),
                 ScrivoError);
    EXPECT_EQ(readBytes(path), "earlier content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
}

} // namespace
} // namespace scrivo
