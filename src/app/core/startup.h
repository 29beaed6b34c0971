// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/settingsstore.h"
#include "maker/core/makerserver.h"

#include <QString>
#include <memory>

namespace scrivo
{

// Where the running application sits. Taken from the process in main() and
// given explicitly by tests, so that start-up never reads hidden globals.
struct AppEnvironment {
    QString executablePath; // the running executable (carries the version record)
    QString executableDir;  // its folder, without trailing "/"
    QString dataHome;       // XDG data home, e.g. ~/.local/share
    QString uiLocaleName;   // the user's UI locale as Qt names it, e.g. "de_DE"
    QString configHome;     // XDG config home, e.g. ~/.config; empty: no update store
};

// Process-wide values fixed at start-up and kept for the whole run.
struct AppContext {
    AppEnvironment environment;
    QString companyName;
    QString productName;
    QString versionText;       // "major.minor"
    QString titleText;         // company + " - " + product
    QString dataFolder;        // ends with "/"
    QString trainedDataFolder; // dataFolder + "tesseract/tessdata", no trailing "/"
    std::unique_ptr<SettingsStore> settings;
    MakerServer makerServer; // from server.conf beside the executable, else the built-in one

    bool isPortable() const;
    QString settingsValue(const QString& key) const;
    void setSettingsValue(const QString& key, const QString& value);
};

// The window-free steps of the main window's creation: version record,
// title, data folder, trained-data folder (with the copy of the installed
// languages in installed mode), settings store, the maker's server,
// interface language.
std::unique_ptr<AppContext> startApplication(const AppEnvironment& environment);

// The environment of this process.
AppEnvironment currentEnvironment();

} // namespace scrivo
