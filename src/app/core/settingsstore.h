#pragma once

#include <QList>
#include <QString>

namespace scrivo
{

// settings.ini: UTF-8 with BOM, CR LF line ends, "[Section]" headers and
// key=value lines. Section and key names match case-insensitively; values are
// kept verbatim. The whole file lives in memory and every write rewrites it
// at once, so nothing needs saving at shutdown.
class SettingsStore
{
public:
    // Reads path. A file that cannot be read or is not valid UTF-8 is deleted
    // and the store starts empty: damaged settings must never stop a start.
    explicit SettingsStore(QString path);

    QString read(const QString& section, const QString& key) const;

    // Stores the value and flushes the whole file. The file is replaced
    // atomically, so a failed flush (full disk, read-only folder) leaves the
    // previous file intact; the failure is raised as ScrivoError and the new
    // value stays in memory for the rest of the run.
    void write(const QString& section, const QString& key, const QString& value);

    const QString& path() const { return m_path; }

    // The file's exact bytes for the current content.
    QByteArray serialize() const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    bool load();
    void flush() const;
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;

    QString m_path;
    QList<Section> m_sections;
};

} // namespace scrivo
