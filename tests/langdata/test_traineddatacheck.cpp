// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/traineddatacheck.h"
#include "langdatatestfiles.h"
#include "support/test_support.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using test::makeContainer;
using test::smallTrainedData;

// The two shipped models are read from disk, and three built containers are checked in memory. A
// path that does not exist is refused.
TEST(TrainedDataCheck, AcceptsTheShippedModelsAndWellFormedContainers)
{
    for (const char* name : {"English", "osd"}) {
        const QString path =
            test::distDir() +
            QStringLiteral("/tesseract/tessdata/%1.traineddata").arg(QLatin1String(name));
        EXPECT_TRUE(IsTrainedDataFile(path)) << name;
    }
    // The second argument is the size the caller claims. Here it matches the bytes, so only the
    // layout decides.
    const QByteArray little = smallTrainedData();
    EXPECT_TRUE(IsTrainedDataContainer(little, little.size()));
    const QByteArray big = makeContainer(24, {{1, "u"}, {17, "n"}}, true);
    EXPECT_TRUE(IsTrainedDataContainer(big, big.size()));
    // An older file with fewer entries that still has a character set.
    const QByteArray legacy = makeContainer(11, {{1, "u"}, {3, "t"}});
    EXPECT_TRUE(IsTrainedDataContainer(legacy, legacy.size()));
    EXPECT_FALSE(IsTrainedDataFile(QStringLiteral("/nonexistent/x.traineddata")));
}

// Returns a copy with table slot index overwritten as a little-endian 64-bit offset. The table
// starts 4 bytes in and each slot is 8 bytes, so slot 23 sits at 4 + 8 * 23 = 188.
QByteArray withOffset(QByteArray container, int index, qint64 offset)
{
    qToLittleEndian<qint64>(offset, reinterpret_cast<uchar*>(container.data()) + 4 + 8 * index);
    return container;
}

// Each case breaks one rule of the layout. The cases cover too few bytes, foreign content, no
// usable entry, truncation at three points, offsets that do not follow the table or each other,
// and a size larger than the bytes handed over.
TEST(TrainedDataCheck, RefusesWhatIsNoTrainedData)
{
    const QByteArray good = smallTrainedData();
    // The end of a 24-slot table is 4 + 8 * 24 = 196 bytes. Offsets and cut points below are
    // measured from it, so 196 + 800 = 996 cuts inside an entry.
    const qint64 tableEnd = 4 + 8 * 24;
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 size; // -1: the bytes' size
    } cases[] = {
        {"empty", QByteArray(), -1},
        {"three bytes", QByteArray("\x18\0\0", 3), -1},
        {"HTML page", QByteArray("<!DOCTYPE html><html><body>Not here</body></html>"), -1},
        {"no entries", makeContainer(0, {}), -1},
        {"only a config entry", makeContainer(24, {{0, "tessedit_x 1"}}), -1},
        {"cut inside the table", good.left(100), -1},
        {"cut right after the table", good.left(tableEnd), -1},
        {"cut inside an entry", good.left(tableEnd + 800), -1},
        {"first entry not behind the table", withOffset(good, 1, tableEnd + 8), -1},
        {"offsets not rising", withOffset(good, 23, tableEnd + 10), -1},
        {"offset past the end", withOffset(good, 23, good.size() + 5), -1},
        {"negative offset other than -1", withOffset(good, 5, -7), -1},
        {"more bytes announced than the head holds", good.left(50), good.size()},
    };
    // Each case fills in a size of -1 with the bytes' own length. Only the last case claims more
    // than it passes.
    for (const auto& c : cases) {
        const qint64 size = c.size < 0 ? c.bytes.size() : c.size;
        // The case name is streamed with the failure so that the accepted case can be told apart.
        EXPECT_FALSE(IsTrainedDataContainer(c.bytes, size)) << c.name;
    }
}

} // namespace
} // namespace scrivo
