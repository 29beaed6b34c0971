// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/elfsection.h"
#include "common/core/error.h"
#include "common/core/versioninfo.h"
#include "elfbuilder.h"
#include "qtprint.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using test::buildElf;
using test::ElfSpec;
using test::versionRecord;

// buildElf's spec is filled with only the options these tests vary; byte order and section
// numbering keep the spec's defaults.
QByteArray elfWith(const QByteArray& contents, const QByteArray& name = ".scrivo_version",
                   bool is64 = true, bool noBits = false)
{
    ElfSpec spec;
    spec.contents = contents;
    spec.sectionName = name;
    spec.is64 = is64;
    spec.noBits = noBits;
    return buildElf(spec);
}

// The path is returned even if the file could not be written, so such a failure shows up later as
// a read error.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// The message of the ScrivoError that reading path raises; empty if none.
QString readError(const QString& path)
{
    // The result is discarded; only ScrivoError is caught, so any other exception escapes and
    // fails the test.
    try {
        ReadEXEVersionData(path);
    } catch (const ScrivoError& error) {
        return error.message();
    }
    return {};
}

const QByteArray kFullRecord = versionRecord({
    {"FixedFileVersion", "4.3.0.7"},
    {"CompanyName", "BRINDLE"},
    {"FileDescription", "Desc"},
    {"FileVersion", "4.3.0.7"},
    {"InternalName", "scrivo"},
    {"LegalCopyright", "\xC2\xA9 BRINDLE"},
    {"LegalTrademarks", "TM"},
    {"OriginalFileName", "scrivo"},
    {"ProductName", "Scrivo"},
    {"ProductVersion", "4.3"},
    {"PrivateBuild", "private"},
    {"SpecialBuild", "special"},
});

// The expected values come from the SCRIVO_TEST_* macros set by the build. The four numbers from
// ReadFileVersion must join back into the dotted FileVersion.
void expectEmbeddedRecord(const QString& path)
{
    const TEXEVersionData data = ReadEXEVersionData(path);
    EXPECT_EQ(data.CompanyName, QStringLiteral(SCRIVO_TEST_COMPANY));
    EXPECT_EQ(data.ProductName, QStringLiteral(SCRIVO_TEST_PRODUCT));
    EXPECT_EQ(data.FileVersion, QStringLiteral(SCRIVO_TEST_FILE_VERSION));
    EXPECT_EQ(data.InternalName, QStringLiteral("scrivo"));
    EXPECT_EQ(data.OriginalFileName, QStringLiteral("scrivo"));
    EXPECT_FALSE(data.FileDescription.isEmpty());
    EXPECT_FALSE(data.LegalCopyright.isEmpty());
    EXPECT_TRUE(data.Comments.isEmpty());

    const FileVersionNumber number = ReadFileVersion(path);
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4")
                  .arg(number.major)
                  .arg(number.minor)
                  .arg(number.release)
                  .arg(number.build),
              QStringLiteral(SCRIVO_TEST_FILE_VERSION));
}

TEST(VersionInfoTest, ReadsTheRecordThisExecutableWasBuiltWith)
{
    // The test executable carries a record of its own, so it can read itself.
    expectEmbeddedRecord(QCoreApplication::applicationFilePath());
}

TEST(VersionInfoTest, ReadsTheRecordOfTheBuiltApplication)
{
    const QString scrivo = test::distDir() + u"/scrivo";
    if (!QFileInfo::exists(scrivo))
        GTEST_SKIP() << "the application is not built in this tree";
    expectEmbeddedRecord(scrivo);
}

// Each of the eight combinations of class, byte order and numbering rewrites the same file name.
TEST(VersionInfoTest, ReadsEveryClassAndByteOrder)
{
    QTemporaryDir dir;
    for (const bool is64 : {true, false}) {
        for (const bool bigEndian : {false, true}) {
            for (const bool extended : {false, true}) {
                // The initializer follows ElfSpec's field order: is64, bigEndian, sectionName,
                // contents, extendedNumbering, noBits.
                ElfSpec spec{is64, bigEndian, ".scrivo_version", kFullRecord, extended, false};
                const QString path = writeFile(dir, QStringLiteral("elf"), buildElf(spec));
                SCOPED_TRACE(testing::Message() << is64 << bigEndian << extended);
                const TEXEVersionData data = ReadEXEVersionData(path);
                EXPECT_EQ(data.CompanyName, QStringLiteral("BRINDLE"));
                EXPECT_EQ(data.LegalCopyright, QStringLiteral("\u00A9 BRINDLE"));
                EXPECT_EQ(data.SpecialBuild, QStringLiteral("special"));
                EXPECT_TRUE(data.Comments.isEmpty()); // not in the record
                const FileVersionNumber n = ReadFileVersion(path);
                EXPECT_EQ((std::array{n.major, n.minor, n.release, n.build}),
                          (std::array{4, 3, 0, 7}));
            }
        }
    }
}

TEST(VersionInfoTest, RecordPaddedWithZerosAndFirstKeyWins)
{
    QTemporaryDir dir;
    // The 32 zero bytes after the closing empty key must be accepted, and of the two CompanyName
    // pairs the first must be returned.
    const QByteArray record =
        versionRecord({{"CompanyName", "First"}, {"CompanyName", "Second"}}) + QByteArray(32, '\0');
    const QString path = writeFile(dir, QStringLiteral("elf"), elfWith(record));
    EXPECT_EQ(ReadEXEVersionData(path).CompanyName, QStringLiteral("First"));
}

TEST(VersionInfoTest, InvalidFixedVersionIsAnError)
{
    QTemporaryDir dir;
    // Rejected values: empty, three or five parts, a part too large, a negative part and a
    // non-numeric part.
    for (const char* fixed : {"", "4.3.0", "4.3.0.0.1", "4.70000.0.0", "4.-1.0.0", "4.x.0.0"}) {
        const QByteArray record = versionRecord({{"FixedFileVersion", fixed}});
        const QString path = writeFile(dir, QStringLiteral("elf"), elfWith(record));
        EXPECT_THROW(ReadFileVersion(path), ScrivoError) << fixed;
        // Only ReadFileVersion rejects a bad fixed version; ReadEXEVersionData still reads the
        // strings.
        EXPECT_NO_THROW(ReadEXEVersionData(path)) << fixed;
    }
}

// Files without a readable record: each error names the file and says why.
TEST(VersionInfoTest, FilesWithoutRecordRaiseClearErrors)
{
    QTemporaryDir dir;
    QFile self(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    // The first 4096 bytes of a real executable, expected to be reported as damaged.
    const QByteArray head = self.read(4096);
    const QByteArray elf = elfWith(kFullRecord);

    // Among the cases, a directory "cannot be read", /bin/true is a real ELF without the section,
    // and "unended" lacks its last 3 bytes, so its closing empty key is cut off.
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing")), "cannot be read"},
        {dir.path(), "cannot be read"},
        {writeFile(dir, QStringLiteral("empty"), {}), "not an executable"},
        {writeFile(dir, QStringLiteral("text.txt"), "hello, world\n"), "not an executable"},
        {writeFile(dir, QStringLiteral("head"), head), "damaged"},
        {writeFile(dir, QStringLiteral("cut"), elf.left(elf.size() - 10)), "damaged"},
        {QStringLiteral("/bin/true"), "no version information"},
        {writeFile(dir, QStringLiteral("other"), elfWith({}, ".other")), "no version information"},
        {writeFile(dir, QStringLiteral("nobits"),
                   elfWith(kFullRecord, ".scrivo_version", true, true)),
         "damaged"},
        {writeFile(dir, QStringLiteral("magic"), elfWith("SCRIVO-VERSION-9")), "damaged"},
        {writeFile(dir, QStringLiteral("unended"),
                   elfWith(kFullRecord.left(kFullRecord.size() - 3))),
         "damaged"},
    };
    for (const auto& c : cases) {
        const QString message = readError(c.path);
        // Each message must contain both the file's path and the reason text.
        EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
    }
}

// Every byte of a small file changed in turn: the reader finds the section
// or refuses the file, and never reads outside it (AddressSanitizer watches).
TEST(VersionInfoTest, DamagedFilesNeverCrashTheReader)
{
    // Every byte of both the 64-bit and the 32-bit file is set in turn to each of five values.
    for (const bool is64 : {true, false}) {
        const QByteArray good = elfWith(kFullRecord, ".scrivo_version", is64);
        for (qsizetype at = 0; at < good.size(); ++at) {
            for (const char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
                QByteArray bad = good;
                bad[at] = value;
                // A QBuffer lets readElfSection run on the damaged bytes in memory, without
                // writing a file per change.
                QBuffer buffer(&bad);
                buffer.open(QIODevice::ReadOnly);
                QByteArray section;
                const ElfSectionResult result = readElfSection(buffer, ".scrivo_version", section);
                // Any result other than Found is acceptable. When the section is found, it can
                // never be larger than the whole file.
                if (result == ElfSectionResult::Found) {
                    EXPECT_LE(section.size(), bad.size());
                }
            }
        }
    }
}

} // namespace
} // namespace scrivo
