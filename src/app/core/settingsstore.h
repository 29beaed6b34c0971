// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace scrivo
{

// What went wrong when the settings file was opened. The store never
// deletes the file: an unreadable one is left alone, a damaged one is moved
// aside and its readable lines are kept.
struct SettingsOpenProblem {
    enum class Kind {
        None,
        Unreadable,     // permissions or a read error: the file is left as it is
        MovedAside,     // damaged content, now at asidePath; a fresh file holds what was readable
        DamagedKeptAway // damaged and could not be moved: left as it is
    };
    Kind kind = Kind::None;
    QString path;
    QString asidePath;
    QString reason; // the system's words for a failed read or move
};

// The message for the user about problem, in the interface language; empty
// when there was none.
QString settingsProblemMessage(const SettingsOpenProblem& problem);

// settings.ini: UTF-8 with BOM, CR LF line ends, "[Section]" headers and
// key=value lines. Section and key names match case-insensitively; values are
// kept verbatim. The whole file lives in memory and every write rewrites it
// at once, so nothing needs saving at shutdown.
class SettingsStore
{
public:
    // Reads path. Damaged settings must never stop a start nor cost the
    // user's other choices: lines that are not valid UTF-8 are dropped, the
    // damaged file is moved aside to a new name beside it and the rest is
    // written anew. A file that cannot be read (permissions) stays untouched
    // and the store keeps later writes in memory only, so that it is never
    // written over. openProblem() tells which case happened.
    explicit SettingsStore(QString path);

    QString read(const QString& section, const QString& key) const;

    // Stores the value and flushes the whole file. The file is replaced
    // atomically, so a failed flush (full disk, read-only folder) leaves the
    // previous file intact; the failure is raised as ScrivoError and the new
    // value stays in memory for the rest of the run.
    void write(const QString& section, const QString& key, const QString& value);

    const QString& path() const { return m_path; }
    const SettingsOpenProblem& openProblem() const { return m_problem; }

    // Adds the sections and keys of a settings file's bytes to the store
    // (the first line of a key wins). Lines that are not valid UTF-8 are
    // skipped; false when any was.
    bool parse(const QByteArray& bytes);

    // The file's exact bytes for the current content.
    QByteArray serialize() const;

    // How many stored entries lookups have examined so far. Every name is
    // found through an index, so loading and lookups stay linear in the
    // number of keys.
    qsizetype lookupProbes() const { return m_probes; }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        QHash<QString, qsizetype> index; // case-folded key -> position in entries
    };

    void open();
    void moveAside();
    void flush() const;
    Section& sectionFor(const QString& name);
    qsizetype findEntry(const Section& section, const QString& key) const; // -1: none
    const Section* findSection(const QString& name) const;

    QString m_path;
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // case-folded name -> position in m_sections
    SettingsOpenProblem m_problem;
    bool m_memoryOnly = false;
    mutable qsizetype m_probes = 0;
};

} // namespace scrivo
