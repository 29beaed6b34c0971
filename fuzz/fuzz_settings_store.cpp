// SPDX-License-Identifier: GPL-3.0-or-later
// settings.ini as the user's disk may hold it: opening never deletes or
// loses the file, and what was read comes back unchanged after a save.
#include "app/core/settingsstore.h"
#include "support/fuzzsupport.h"

#include <QDir>
#include <QFile>

using namespace scrivo;
using scrivo::fuzz::InputReader;

namespace
{

const QString kSection = QStringLiteral("Settings");

// A value the format holds as it is: one line, no surrounding blanks.
QString holdableValue(const QByteArray& bytes)
{
    QString value = QString::fromUtf8(bytes);
    value.remove(u'\r').remove(u'\n');
    return value.trimmed();
}

void clearScratch()
{
    QDir scratch(fuzz::scratchFolder());
    for (const QString& name : scratch.entryList(QDir::Files | QDir::Hidden))
        scratch.remove(name);
}

// Parsing what was saved gives the same settings, byte for byte.
void expectStableRoundTrip(const SettingsStore& store)
{
    SettingsStore again(fuzz::scratchFolder() + QStringLiteral("absent.ini"));
    FUZZ_CHECK(again.parse(store.serialize()), QString::fromUtf8(store.serialize()));
    FUZZ_CHECK(again.serialize() == store.serialize(), QString::fromUtf8(store.serialize()) +
                                                           u" | " +
                                                           QString::fromUtf8(again.serialize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader input(data, size);
    const QByteArray valueBytes = QByteArray(input.below(24), 'v') + char(input.byte());
    const QByteArray content = input.rest();
    clearScratch();

    SettingsStore parsed(fuzz::scratchFolder() + QStringLiteral("absent.ini"));
    const bool intact = parsed.parse(content);
    expectStableRoundTrip(parsed);

    // Opening the file: a damaged one goes aside unchanged, never lost.
    const QString path = fuzz::writeInputFile(content, QStringLiteral("settings.ini"));
    {
        SettingsStore store(path);
        const SettingsOpenProblem& problem = store.openProblem();
        FUZZ_CHECK(store.serialize() == parsed.serialize());
        if (intact) {
            FUZZ_CHECK(problem.kind == SettingsOpenProblem::Kind::None);
        } else {
            FUZZ_CHECK(problem.kind == SettingsOpenProblem::Kind::MovedAside);
            QFile aside(problem.asidePath);
            FUZZ_CHECK(aside.open(QIODevice::ReadOnly) && aside.readAll() == content);
        }

        // A save and a fresh read give back every setting and the new value.
        const QString value = holdableValue(valueBytes + content.left(40));
        store.write(kSection, QStringLiteral("InitialDir"), value);
        const SettingsStore reopened(path);
        FUZZ_CHECK(reopened.openProblem().kind == SettingsOpenProblem::Kind::None);
        FUZZ_CHECK(reopened.serialize() == store.serialize());
        FUZZ_CHECK(reopened.read(kSection, QStringLiteral("initialdir")) == value, value);
    }
    return 0;
}
