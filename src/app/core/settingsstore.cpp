#include "app/core/settingsstore.h"

#include "common/core/atomicfile.h"

#include <QFile>
#include <QStringDecoder>

namespace scrivo
{
namespace
{

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Strict decoding: any byte sequence that is not UTF-8 makes the whole file
// unusable, as a half-decoded value would be stored back wrong.
bool decodeUtf8(QByteArray bytes, QString& text)
{
    if (bytes.startsWith(kUtf8Bom))
        bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

SettingsStore::SettingsStore(QString path) : m_path(std::move(path))
{
    if (!load()) {
        QFile::remove(m_path);
        m_sections.clear();
    }
}

bool SettingsStore::load()
{
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text;
    if (!decodeUtf8(file.readAll(), text))
        return false;

    Section* current = nullptr;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed(); // also drops the CR of CR LF
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toString();
            current = findSection(name);
            if (!current) {
                m_sections.append({name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        const bool known = std::any_of(current->entries.cbegin(), current->entries.cend(),
                                       [&](const Entry& e) { return sameName(e.key, key); });
        if (!known) // the first line of a key wins, as for reads
            current->entries.append({key, line.mid(eq + 1).toString()});
    }
    return true;
}

QString SettingsStore::read(const QString& section, const QString& key) const
{
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            if (sameName(e.key, key))
                return e.value;
        }
    }
    return {};
}

void SettingsStore::write(const QString& section, const QString& key, const QString& value)
{
    Section* s = findSection(section);
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    auto it = std::find_if(s->entries.begin(), s->entries.end(),
                           [&](const Entry& e) { return sameName(e.key, key); });
    if (it != s->entries.end())
        it->value = value;
    else
        s->entries.append({key, value});
    flush();
}

QByteArray SettingsStore::serialize() const
{
    QString text;
    for (const Section& s : m_sections) {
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

SettingsStore::Section* SettingsStore::findSection(const QString& name)
{
    for (Section& s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

const SettingsStore::Section* SettingsStore::findSection(const QString& name) const
{
    return const_cast<SettingsStore*>(this)->findSection(name);
}

} // namespace scrivo
