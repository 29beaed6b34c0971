// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/translation.h"

#include "common/core/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>

namespace scrivo
{
namespace
{

const QString kLangSuffix = QStringLiteral(".lang.txt");

// The text after "{key}" on the first line starting with it. The probe's own
// length is cut, not "up to the first }", so a key holding "}" still works.
bool findTranslation(const QString& key, const QStringList& lines, QString& found)
{
    // Example: key "Open" and the line "{Open}Öffnen" give "Öffnen". The first matching line wins,
    // and found may be empty.
    const QString probe = u'{' + key + u'}';
    for (const QString& line : lines) {
        if (line.startsWith(probe)) {
            found = line.mid(probe.size());
            return true;
        }
    }
    return false;
}

} // namespace

void LoadLanguageFile(const QString& exeDir, const QString& chosenFile, const QString& uiLocaleName)
{
    // Forwards to the process-wide state, which translate and LoadQtTranslations also read.
    TranslationState::global().load(exeDir, chosenFile, uiLocaleName);
}

QString TranslateText(const QString& english)
{
    return TranslationState::global().translate(english);
}

QString FormatText(const QString& format, const QStringList& args)
{
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    // Example: "%d of %s" with "3" and "5" gives "3 of 5", but with only "3" it gives "3 of %s".
    // %s and %d both insert the next argument unchanged, "%%" gives "%", and a lone final "%"
    // stays.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar spec = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (c == u'%' && spec == u'%') {
            result += u'%';
            ++i;
        } else if (c == u'%' && (spec == u's' || spec == u'd') && next < args.size()) {
            result += args.at(next++);
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString ReadLanguageInfo(const QString& key, const QStringList& lines)
{
    QString found;
    // Unlike translate, an empty value is returned as empty; only a missing key gives back the key
    // itself.
    return findTranslation(key, lines, found) ? found : key;
}

void FindLanguageFiles(const QString& folder, QStringList& files)
{
    // Case-sensitive like the file system, so that every listed name carries
    // the ".lang.txt" the chooser cuts off and puts back when storing it.
    const QDir dir(folder);
    // Names are sorted, hidden files are included, and they are appended to files without clearing
    // it first.
    const QStringList names =
        dir.entryList({QStringLiteral("*lang.txt")},
                      QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name);
    files += names;
}

QStringList ReadLanguageLines(const QString& path, bool* ok)
{
    QString text;
    const bool read = readUtf8TextFile(path, text);
    // ok may be null.
    if (ok)
        *ok = read;
    return read ? splitTextLines(text) : QStringList();
}

QString LanguageNameOf(const QString& fileName)
{
    // Example: "German.lang.txt" gives "German". A name without the suffix is returned whole.
    const qsizetype at = fileName.indexOf(kLangSuffix);
    return at < 0 ? fileName : fileName.left(at);
}

namespace
{

// The lines of LanguageCodes.csv as (locale name, file name) pairs.
QList<QPair<QString, QString>> readLanguageCodes(const QString& csvPath)
{
    QList<QPair<QString, QString>> codes;
    QString text;
    if (!readBomTextFile(csvPath, text))
        return codes;
    for (const QString& line : splitTextLines(text)) {
        // Lines are split at the first comma, so the file part may itself contain commas. Lines
        // without a comma are skipped. Example: "de_DE, German.lang.txt" gives ("de_DE",
        // "German.lang.txt").
        const qsizetype comma = line.indexOf(u',');
        if (comma >= 0)
            codes.append({trimControl(line.left(comma)), trimControl(line.mid(comma + 1))});
    }
    return codes;
}

} // namespace

QString LanguageFileForLocale(const QString& csvPath, const QString& uiLocaleName)
{
    if (uiLocaleName.isEmpty())
        return {};
    // Example: "pt_BR" gives "pt".
    const QString languagePart = uiLocaleName.section(u'_', 0, 0);
    QString languageOnlyMatch;
    for (const auto& [id, file] : readLanguageCodes(csvPath)) {
        // An exact match wins wherever it stands. Example: for "pt_BR", with a "pt" line before a
        // "pt_BR" line, the file of the "pt_BR" line is returned.
        if (id == uiLocaleName)
            return file;
        if (languageOnlyMatch.isNull() && id == languagePart)
            languageOnlyMatch = file;
    }
    // Otherwise the first language-only match, or a null string when none matched.
    return languageOnlyMatch;
}

QString LocaleForLanguageFile(const QString& csvPath, const QString& fileName)
{
    for (const auto& [id, file] : readLanguageCodes(csvPath)) {
        // File names compare with case ignored, and the first matching line wins; the result is
        // empty when no line names the file.
        if (file.compare(fileName, Qt::CaseInsensitive) == 0)
            return id;
    }
    return {};
}

QString TranslateJoined(const QString& head, const QString& tail)
{
    const QString whole = head + tail;
    const QString translated = TranslateText(whole);
    // A translation identical to the English whole counts as missing. In that case head is
    // translated alone and tail is appended untranslated.
    return translated != whole ? translated : TranslateText(head) + tail;
}

TranslationState& TranslationState::global()
{
    // A function-local static, initialised once and thread-safely under C++11.
    static TranslationState state;
    return state;
}

void TranslationState::clear()
{
    *this = TranslationState();
}

QString TranslationState::chooseFile(const QString& chosenFile, const QString& uiLocaleName) const
{
    // A choice made only of spaces or control characters counts as no choice.
    if (!trimControl(chosenFile).isEmpty())
        return chosenFile;
    // No choice stored yet: detect it, without storing what was detected.
    const QString wanted =
        LanguageFileForLocale(m_languageFolder + u"/LanguageCodes.csv", uiLocaleName).toLower();
    // Names are compared lower-cased, so case in the CSV does not matter. The stored spelling from
    // the folder is returned.
    for (const QString& name : m_availableFiles) {
        if (name.toLower() == wanted)
            return name;
    }
    // With no match the blank choice comes back, so load finds no file and stays with English.
    return chosenFile;
}

void TranslationState::load(const QString& exeDir, const QString& chosenFile,
                            const QString& uiLocaleName)
{
    // Resetting first means any early return below leaves no translation active.
    clear();
    m_languageFolder = exeDir + u"/Languages";
    if (!QFileInfo(m_languageFolder).isDir())
        return;
    FindLanguageFiles(m_languageFolder, m_availableFiles);
    const QString file = chooseFile(chosenFile, uiLocaleName);
    const QString path = m_languageFolder + u'/' + file;
    // English.lang.txt normally does not exist: English then needs no file.
    if (!QFileInfo(path).isFile())
        return;
    bool read = false;
    QStringList lines = ReadLanguageLines(path, &read);
    if (!read)
        return;
    // These members are set only after a complete read, so any failure leaves the state as
    // cleared.
    m_activeName = LanguageNameOf(file);
    m_activePath = path;
    m_lines = std::move(lines);
}

QString TranslationState::translate(const QString& english) const
{
    if (m_activePath.isEmpty())
        return english;
    QString found;
    // An empty translation also falls back to the English text.
    if (!findTranslation(english, m_lines, found) || found.isEmpty())
        return english;
    return found;
}

} // namespace scrivo
