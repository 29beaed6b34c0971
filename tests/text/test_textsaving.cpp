// SPDX-License-Identifier: GPL-3.0-or-later
// What a save writes under which name, and which text counts as the user's
// unsaved edits.
#include "text/core/savename.h"
#include "text/core/textrecord.h"

#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

TEST(SaveName, TheNameNeverPromisesAnotherFormat)
{
    const QStringList pdf{QStringLiteral("pdf")};
    const QStringList text{QStringLiteral("txt")};
    const QStringList word{QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt"),
                           QStringLiteral("rtf")};
    const struct {
        const char* chosen;
        QStringList writable;
        const char* type;
        const char* written;
    } cases[] = {
        {"/d/x.txt", pdf, "pdf", "/d/x.txt.pdf"}, // the fault: a PDF named .txt
        {"/d/x.pdf", pdf, "pdf", "/d/x.pdf"},
        {"/d/x.PDF", pdf, "pdf", "/d/x.PDF"},
        {"/d/x", pdf, "pdf", "/d/x.pdf"},
        {"/d/x.", text, "txt", "/d/x.txt"},
        {"/d/x.pdf", text, "txt", "/d/x.pdf.txt"},
        {"/d/notes.md", text, "txt", "/d/notes.md.txt"},
        {"/d/notes.md", text, "", "/d/notes.md"}, // Any File: promises no format of ours
        {"/d/x.txt", pdf, "", "/d/x.txt.pdf"},    // Any File: still not a PDF named .txt
        {"/d/x", text, "", "/d/x.txt"},
        {"/d/x.docx", word, "doc", "/d/x.docx"}, // the typed extension picks the format
        {"/d/x.odt", word, "docx", "/d/x.odt"},
        {"/d/x.txt", word, "docx", "/d/x.txt.docx"},
        {"/d.v2/x", pdf, "pdf", "/d.v2/x.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            fileNameForFormat(QString::fromUtf8(c.chosen), c.writable, QString::fromUtf8(c.type)),
            QString::fromUtf8(c.written))
            << c.chosen << " / " << c.type;
}

TEST(TextRecord, OnlyTextTheUserChangedCountsAsEdits)
{
    TextRecord record;
    EXPECT_FALSE(record.hasEdits(QString()));
    EXPECT_TRUE(record.hasEdits(QStringLiteral("a note"))) << "typed before any run";
    EXPECT_FALSE(record.hasEdits(QStringLiteral(" \n\t")));

    record.landed(QStringLiteral("read"));
    EXPECT_TRUE(record.isUnsaved(QStringLiteral("read")));
    EXPECT_FALSE(record.hasEdits(QStringLiteral("read")));
    EXPECT_TRUE(record.hasEdits(QStringLiteral("read, corrected")));

    record.saved(QStringLiteral("read, corrected"));
    EXPECT_FALSE(record.hasEdits(QStringLiteral("read, corrected")));
    EXPECT_FALSE(record.isUnsaved(QStringLiteral("read, corrected")));

    // A batch that goes on adds its pages: unedited text stays unedited...
    record.landed(QStringLiteral("page 1"));
    record.appended(QStringLiteral("page 1"), QStringLiteral("page 1\n\n\n\npage 2"));
    EXPECT_FALSE(record.hasEdits(QStringLiteral("page 1\n\n\n\npage 2")));
    // ...and edits made before it stay edits.
    record.appended(QStringLiteral("page 1, edited"), QStringLiteral("page 1, edited\npage 3"));
    EXPECT_TRUE(record.hasEdits(QStringLiteral("page 1, edited\npage 3")));
}

} // namespace
} // namespace scrivo
