// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace scrivo
{

// The catalogue's window onto the settings file, so that it does not depend on
// the store itself. Keys live in section "Settings".
class SettingsAccess
{
public:
    virtual ~SettingsAccess() = default;
    // The stored value, empty when the key is absent.
    virtual QString read(const QString& key) const = 0;
    // Stores the value and flushes the file at once (may throw ScrivoError).
    virtual void write(const QString& key, const QString& value) = 0;
};

// Shows one warning message box (caption, text; warning icon, one OK button).
// Both texts arrive translated.
using WarningHandler = std::function<void(const QString& caption, const QString& text)>;

// What the language drop-down shows after a refresh: the translated entry
// names in catalogue order and the index to select (-1: none). The window
// fills the drop-down without treating this as a user choice.
struct LanguageList {
    QStringList shownNames;
    int selectedIndex = -1;
};

// The installed recognition languages: one entry per trained-data file in the
// trained-data folder, named after the file without ".traineddata". Entry
// names are what the engine receives as language codes and what the Tessdata
// setting remembers. Lives on the user-interface thread.
class LanguageCatalogue
{
public:
    LanguageCatalogue(SettingsAccess& settings, QString tessdataDir);

    const QStringList& InstalledLanguages() const { return m_installed; }
    const QString& tessdataDir() const { return m_tessdataDir; }

    // Rebuilds the list from the trained-data folder and tells which entries
    // to offer and which one the remembered choice selects. Never writes the
    // settings and never reports errors.
    LanguageList refresh();

    // Appends the entry of every trained-data file directly in folder, sorted
    // by name without regard to case. Sub-folders and the orientation data
    // (osd) are skipped.
    void FindTrainedDataFiles(const QString& folder);

    // The user picked the entry at selectedIndex: remember it.
    void selectLanguage(int selectedIndex);
    // The user turned reading in every installed language on or off:
    // remember it.
    void setMultilingual(bool on);

    // The engine's language string: every entry joined with "+" when
    // multilingual, otherwise the selected entry (empty when none).
    QString BuildLanguageString(bool multilingual, int selectedIndex) const;

    // Checks that the selected entry's trained-data file is usable; on a
    // problem shows one warning through warn and answers false.
    bool checkSelectedLanguage(int selectedIndex, const WarningHandler& warn) const;

private:
    SettingsAccess& m_settings;
    QString m_tessdataDir;
    QStringList m_installed;
};

// True when the engine cannot load an entry by this name: it splits its
// language string at "+" and skips a language that starts with "~". Any
// other letter is fine, since the engine opens its files by UTF-8 paths.
bool HasEngineReservedChars(const QString& entryName);

} // namespace scrivo
