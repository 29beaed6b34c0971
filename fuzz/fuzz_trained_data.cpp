// SPDX-License-Identifier: GPL-3.0-or-later
// The trained-data container check and the writer a language download
// streams into, on any answer: the writer puts the answer in place exactly
// when the check accepts it and otherwise leaves the old file as it was; the
// check accepts every container laid out as the trainer writes it that holds
// a character set or a network, and nothing whose table of contents points
// outside the file.
#include "langdata/core/downloadclient.h"
#include "langdata/core/languagefilewriter.h"
#include "langdata/core/traineddatacheck.h"
#include "support/fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

using namespace scrivo;

namespace
{

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What the check promises of a container it accepts: a whole table of
// contents with the character set or the network inside the file.
void checkAccepted(const QByteArray& bytes)
{
    const auto count = [&](bool big) {
        return big ? qFromBigEndian<quint32>(bytes.constData())
                   : qFromLittleEndian<quint32>(bytes.constData());
    };
    bool some = false;
    for (bool big : {false, true}) {
        const quint32 entries = count(big);
        if (entries == 0 || entries > 1000 || bytes.size() < 4 + 8 * qint64(entries))
            continue;
        for (quint32 entry : {1u, 17u}) {
            if (entry >= entries)
                continue;
            const char* at = bytes.constData() + 4 + 8 * entry;
            const qint64 offset = big ? qFromBigEndian<qint64>(at) : qFromLittleEndian<qint64>(at);
            some = some || (offset >= 4 + 8 * qint64(entries) && offset < bytes.size());
        }
    }
    FUZZ_CHECK(some, QString::fromLatin1(bytes.left(64).toHex()));
}

// Lays out a container as the trainer does: the entry count, one offset per
// entry (-1 for an absent one), then the present entries back to back.
struct Built {
    QByteArray bytes;
    bool model = false;
    qint64 lastOffset = -1; // of the last present entry
};

Built container(fuzz::InputReader& input, bool big)
{
    const int entries = 1 + input.below(24);
    QByteArray table;
    QByteArray body;
    const qint64 tableEnd = 4 + 8 * qint64(entries);
    Built built;
    const auto put = [&](auto value) {
        char raw[sizeof value];
        if (big)
            qToBigEndian(value, raw);
        else
            qToLittleEndian(value, raw);
        return QByteArray(raw, sizeof value);
    };
    table += put(quint32(entries));
    for (int i = 0; i < entries; ++i) {
        const int length = input.below(5);
        if (length == 0) {
            table += put(qint64(-1));
            continue;
        }
        built.lastOffset = tableEnd + body.size();
        table += put(built.lastOffset);
        body += QByteArray(length, char('a' + i));
        built.model = built.model || i == 1 || i == 17;
    }
    built.bytes = table + body;
    return built;
}

void checkBuiltContainer(fuzz::InputReader& input)
{
    const bool big = input.byte() & 1;
    const Built built = container(input, big);
    const QByteArray& bytes = built.bytes;
    FUZZ_CHECK(IsTrainedDataContainer(bytes, bytes.size()) == built.model,
               QString::fromLatin1(bytes.toHex()));
    // Cut before the last entry's first byte, the file is refused.
    const qsizetype cut = input.below(int(qMax<qint64>(built.lastOffset + 1, 1)));
    FUZZ_CHECK(!IsTrainedDataContainer(bytes.left(cut), cut), QString::number(cut));
}

// Streams the answer over an earlier file of the same name in pieces of
// sizes drawn from seed; abandons the writer instead of committing when
// finish is false.
void checkWriter(const QByteArray& answer, bool finish, quint32 seed)
{
    QDir folder(fuzz::scratchFolder() + QStringLiteral("tessdata"));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    const QString target = folder.filePath(QStringLiteral("Fuzz.traineddata"));
    const QByteArray earlier("the earlier language file");
    fuzz::writeInputFile(earlier, QStringLiteral("tessdata/Fuzz.traineddata"));

    bool committed = false;
    {
        LanguageFileWriter writer(target);
        FUZZ_CHECK(writer.open(), writer.error());
        qsizetype at = 0;
        while (at < answer.size()) {
            seed = seed * 1103515245u + 12345u;
            const qsizetype piece =
                std::min<qsizetype>(answer.size() - at, 1 + (seed >> 16) % 9000);
            FUZZ_CHECK(writer.write(answer.constData() + at, piece), writer.error());
            at += piece;
        }
        FUZZ_CHECK(writer.size() == answer.size());
        if (finish) {
            committed = writer.commit();
            FUZZ_CHECK(committed == IsTrainedDataContainer(answer, answer.size()));
            FUZZ_CHECK(committed == writer.error().isEmpty(), writer.error());
        }
    }
    FUZZ_CHECK(readAll(target) == (committed ? answer : earlier));
    FUZZ_CHECK(folder.entryList(QDir::Files | QDir::Hidden | QDir::System).size() == 1,
               folder.entryList(QDir::Files | QDir::Hidden | QDir::System).join(u' '));
    if (committed)
        FUZZ_CHECK(IsTrainedDataFile(target));
}

void checkProgress(qint64 work, qint64 length, bool chunked, bool encoded)
{
    const DownloadProgress bar = HttpWork(work, length, chunked, encoded);
    FUZZ_CHECK(bar.marquee == (chunked || encoded || length <= 0));
    FUZZ_CHECK(bar.percent >= 0 && bar.percent <= 100, QString::number(bar.percent));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const uint8_t mode = input.byte();
    if (mode % 4 == 0) {
        checkBuiltContainer(input);
        return 0;
    }
    if (mode % 4 == 1) {
        const auto number = [&] {
            quint64 v = 0;
            for (int i = 0; i < 8; ++i)
                v = (v << 8) | input.byte();
            return qint64(v);
        };
        const qint64 work = number();
        checkProgress(work, number(), mode & 16, mode & 32);
        return 0;
    }
    const bool finish = input.byte() % 8 != 0;
    const quint32 seed = input.byte();
    const QByteArray answer = input.rest();
    const bool accepted = IsTrainedDataContainer(answer, answer.size());
    if (accepted)
        checkAccepted(answer);
    // Bytes beyond the table's room are never looked at.
    FUZZ_CHECK(IsTrainedDataContainer(answer.left(kTrainedDataHeadBytes), answer.size()) ==
               accepted);
    if (mode % 4 == 3)
        checkWriter(answer, finish, seed);
    return 0;
}
