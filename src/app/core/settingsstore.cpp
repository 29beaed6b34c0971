// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/settingsstore.h"

#include "common/core/atomicfile.h"
#include "common/core/error.h"
#include "common/core/translation.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace scrivo
{
namespace
{

// Written at the front of every serialized file and stripped from the front of parsed bytes.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
// Bounds the search for a free aside name: when every name from .damaged to .damaged-1000 is
// taken, moveToFreeName returns empty and the file stays where it is.
constexpr int kMaxAsideNames = 1000;

// Names match case-insensitively: both index and lookup go through the
// same folding.
QString folded(const QString& name)
{
    return name.toCaseFolded();
}

// Strict decoding of one line: a half-decoded value would be stored back
// wrong, so a line with any byte sequence that is not UTF-8 is dropped.
// A line break never occurs inside a UTF-8 sequence, so damage stays within
// its line.
bool decodeUtf8Line(QByteArrayView bytes, QString& text)
{
    // A new decoder per line carries no state over from an earlier line; ConvertInitialBom keeps a
    // BOM at a line's start as a character instead of silently skipping it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Renames file to settings.ini.damaged, or settings.ini.damaged-2, ... when
// that is taken: an earlier copy is never overwritten (the rename itself
// also refuses an existing name).
QString moveToFreeName(QFile& file)
{
    const QString base = file.fileName() + QStringLiteral(".damaged");
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        // n = 1 tries settings.ini.damaged, n = 2 tries settings.ini.damaged-2, and so on.
        const QString candidate = n == 1 ? base : base + u'-' + QString::number(n);
        const QFileInfo info(candidate);
        // exists() follows links and answers false for a dangling link, which still holds the
        // name, so links are checked apart.
        if (info.exists() || info.isSymLink())
            continue;
        // A failed rename ends the search instead of trying the next name; the empty result tells
        // moveAside the file was not moved, and file.errorString() then says why.
        return file.rename(candidate) ? candidate : QString();
    }
    return {};
}

} // namespace

QString settingsProblemMessage(const SettingsOpenProblem& problem)
{
    using Kind = SettingsOpenProblem::Kind;
    QString format;
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::Unreadable:
        format = TranslateText(QStringLiteral(
            "The settings file %s cannot be read (%s). Scrivo starts with the default settings "
            "and leaves the file as it is; settings changed now last until Scrivo closes."));
        break;
    case Kind::MovedAside:
        format = TranslateText(
            QStringLiteral("The settings file %s was damaged. It has been moved to %s, and the "
                           "settings that could still be read are kept."));
        break;
    case Kind::DamagedKeptAway:
        format = TranslateText(QStringLiteral(
            "The settings file %s is damaged and could not be moved aside (%s). Scrivo keeps the "
            "settings that could still be read and leaves the file as it is; settings changed "
            "now last until Scrivo closes."));
        break;
    }
    // The second placeholder is the aside path for MovedAside and the system's reason for the
    // other two kinds.
    return FormatText(format, {problem.path, problem.kind == Kind::MovedAside ? problem.asidePath
                                                                              : problem.reason});
}

SettingsStore::SettingsStore(QString path) : m_path(std::move(path))
{
    m_problem.path = m_path;
    open();
}

void SettingsStore::open()
{
    QFile file(m_path);
    // A missing file is no problem: the store starts empty, the kind stays None and the first
    // write creates the file.
    if (!file.exists())
        return;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Catches both a failed open and an error raised by readAll.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        m_problem.kind = SettingsOpenProblem::Kind::Unreadable;
        m_problem.reason = file.errorString();
        m_memoryOnly = true;
        return;
    }
    file.close();
    // parse keeps every line it could decode even when it returns false, so those settings survive
    // the move.
    if (!parse(bytes))
        moveAside();
}

void SettingsStore::moveAside()
{
    QFile file(m_path);
    const QString aside = moveToFreeName(file);
    if (aside.isEmpty()) {
        m_problem.kind = SettingsOpenProblem::Kind::DamagedKeptAway;
        m_problem.reason = file.errorString();
        m_memoryOnly = true;
        return;
    }
    m_problem.kind = SettingsOpenProblem::Kind::MovedAside;
    m_problem.asidePath = aside;
    // With nothing readable no fresh file is written; the first write creates it.
    if (m_sections.isEmpty())
        return;
    try {
        // Writes the readable settings to the original path, which the rename has just freed.
        flush();
    } catch (const ScrivoError&) {
        // The readable settings stay in memory; the next write reports a
        // flush that still fails.
    }
}

bool SettingsStore::parse(const QByteArray& bytes)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith(kUtf8Bom))
        rest = rest.sliced(3);
    bool intact = true;
    Section* current = nullptr;
    QString text;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        // The last line counts even without a final line break.
        const QByteArrayView raw = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (!decodeUtf8Line(raw, text)) {
            intact = false;
            continue;
        }
        const QStringView line = QStringView(text).trimmed(); // also drops the CR of CR LF
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // "[ Name ]" gives the section "Name"; the header reopens an existing section when the
        // name matches case-insensitively.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &sectionFor(line.mid(1, line.size() - 2).trimmed().toString());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // With no '=' eq is -1, the key comes out empty and the line is dropped. For "Key = v" the
        // key is "Key" and the value " v": only the whole line is trimmed, so the space after '='
        // stays.
        const QString key = line.left(std::max<qsizetype>(eq, 0)).trimmed().toString();
        // Key lines before the first header belong to no section and are dropped.
        if (!current || key.isEmpty())
            continue;
        if (findEntry(*current, key) < 0) { // the first line of a key wins, as for reads
            current->index.insert(folded(key), current->entries.size());
            current->entries.append({key, line.mid(eq + 1).toString()});
        }
    }
    return intact;
}

QString SettingsStore::read(const QString& section, const QString& key) const
{
    if (const Section* s = findSection(section)) {
        if (const qsizetype at = findEntry(*s, key); at >= 0)
            return s->entries[at].value;
    }
    return {};
}

void SettingsStore::write(const QString& section, const QString& key, const QString& value)
{
    Section& s = sectionFor(section);
    // An existing key keeps its place and its first spelling; only the value changes.
    if (const qsizetype at = findEntry(s, key); at >= 0) {
        s.entries[at].value = value;
    } else {
        s.index.insert(folded(key), s.entries.size());
        s.entries.append({key, value});
    }
    // A file that could not be read must not be written over.
    if (!m_memoryOnly)
        flush();
}

QByteArray SettingsStore::serialize() const
{
    QString text;
    for (const Section& s : m_sections) {
        // Sections are written in the order they were first seen, including empty ones, each line
        // ending in CR LF.
        text += u'[' + s.name + u"]\r\n";
        for (const Entry& e : s.entries)
            text += e.key + u'=' + e.value + u"\r\n";
    }
    return QByteArray(kUtf8Bom) + text.toUtf8();
}

void SettingsStore::flush() const
{
    replaceFileAtomically(m_path, serialize());
}

SettingsStore::Section& SettingsStore::sectionFor(const QString& name)
{
    const auto found = m_sectionIndex.constFind(folded(name));
    ++m_probes;
    if (found != m_sectionIndex.cend())
        return m_sections[*found];
    // The position is taken before the append, so it is the new section's index.
    m_sectionIndex.insert(folded(name), m_sections.size());
    m_sections.append({name, {}, {}});
    return m_sections.last();
}

qsizetype SettingsStore::findEntry(const Section& section, const QString& key) const
{
    ++m_probes;
    // -1 when the section holds no key that folds to the same name.
    return section.index.value(folded(key), -1);
}

const SettingsStore::Section* SettingsStore::findSection(const QString& name) const
{
    ++m_probes;
    const auto found = m_sectionIndex.constFind(folded(name));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

} // namespace scrivo
