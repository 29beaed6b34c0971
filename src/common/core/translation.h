// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// Interface translation. Every fixed interface text is passed in its English
// form through TranslateText at the moment it is shown. The state is filled
// once at start-up by LoadLanguageFile and never changes afterwards, so the
// lookup may be called from any thread.

// Loads the interface language. exeDir is the executable's folder (the
// language folder is exeDir + "/Languages"); chosenFile is the LanguageFile
// setting; uiLocaleName is the user's UI locale as Qt names it ("de_DE"),
// used only when chosenFile is blank.
void LoadLanguageFile(const QString& exeDir, const QString& chosenFile,
                      const QString& uiLocaleName);

// The translation of english, or english itself when there is none.
QString TranslateText(const QString& english);

// A caption made of a translated head and a fixed tail ("Rotate Right" +
// " 90°"): the language file's translation of the whole caption where it
// has one, which reads naturally; otherwise the translated head with the tail.
QString TranslateJoined(const QString& head, const QString& tail);

// Fills a translated format string: each "%s" or "%d" is replaced, in
// order, by the next argument ("%%" stands for "%"). A placeholder without
// an argument stays as it is, so a short translation never loses text.
QString FormatText(const QString& format, const QStringList& args);

// The text after "{key}" on the first line of lines that starts with it,
// possibly empty; key itself when no line does. Unlike TranslateText an
// empty translation is returned as empty (the chooser reads
// "INFO:Translated By" of languages that are not loaded with it).
QString ReadLanguageInfo(const QString& key, const QStringList& lines);

// Appends to files the name of every file in folder matching "*lang.txt".
void FindLanguageFiles(const QString& folder, QStringList& files);

// A language file's lines: UTF-8 with the byte-order mark skipped, lines
// ending in CR LF, LF or CR. ok (if given) tells whether the file was read.
QStringList ReadLanguageLines(const QString& path, bool* ok = nullptr);

// "German" for "German.lang.txt": the name up to the first ".lang.txt".
QString LanguageNameOf(const QString& fileName);

// The file name LanguageCodes.csv gives for the UI locale ("de_DE"): the
// first line whose first field is the whole name, else the first whose first
// field is the language part ("de"); empty when none matches or the file
// cannot be read.
QString LanguageFileForLocale(const QString& csvPath, const QString& uiLocaleName);

// The locale name of the first line of LanguageCodes.csv that names the
// language file ("de_DE" for "German.lang.txt"); empty when none does.
QString LocaleForLanguageFile(const QString& csvPath, const QString& fileName);

// The process-wide translation state. Start-up fills the one global instance
// through LoadLanguageFile; tests load and clear it directly.
class TranslationState
{
public:
    static TranslationState& global();

    void load(const QString& exeDir, const QString& chosenFile, const QString& uiLocaleName);
    void clear();
    QString translate(const QString& english) const;

    // exeDir + "/Languages"; empty before load.
    const QString& languageFolder() const { return m_languageFolder; }
    // Language file names (no folder) found in the language folder.
    const QStringList& availableFiles() const { return m_availableFiles; }
    // "German" while German.lang.txt is loaded; empty without translation.
    const QString& activeLanguageName() const { return m_activeName; }
    // Full path of the loaded file; empty without translation.
    const QString& activeFilePath() const { return m_activePath; }
    const QStringList& lines() const { return m_lines; }

private:
    QString chooseFile(const QString& chosenFile, const QString& uiLocaleName) const;

    QString m_languageFolder;
    QStringList m_availableFiles;
    QString m_activeName;
    QString m_activePath;
    QStringList m_lines;
};

} // namespace scrivo
