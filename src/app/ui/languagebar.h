// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/enginesetup.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;
class QUrl;
class QWidget;

namespace scrivo
{

struct AppContext;
class LanguageCatalogue;
class SettingsAccess;
class TDownloaderThread;

// The language bar: the recognition languages the trained-data folder
// holds (the catalogue behind the "Language:" drop-down), "Multilingual",
// and the download button with its menu, which installs a language from
// this computer's Tesseract or downloads it in the background. A child of
// the main window, so its controls, menu and downloader are found under the
// window by their names.
class LanguageBar : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> showStatus;
        // The choice changed (or the list was refilled): the window
        // prepares the engine of the next run.
        std::function<void()> choiceChanged;
        // The languages the spelling check should follow.
        std::function<void(const QStringList&)> spellingLanguages;
    };

    // The controls go into row; the menu and the message boxes belong to
    // window; the download shows its progress on progress.
    LanguageBar(AppContext& context, SettingsAccess& settings, QWidget* row, QWidget* window,
                QProgressBar* progress, Hooks hooks);
    ~LanguageBar() override;

    // Places the controls left to right at fixed distances, so a long
    // translation of "Language:" pushes the rest right.
    void layOut(QHBoxLayout* row) const;
    LanguageCatalogue& catalogue() const { return *m_catalogue; }
    // What the drop-down and Multilingual hold now.
    LanguageChoice choice() const;
    // Rebuilds the drop-down from the trained-data folder.
    void refresh();
    // Unchecks Multilingual and stores it, also when it was unchecked.
    void clearMultilingual();
    // Installs the recognition language langname (its English name) whose
    // code file is urlfile: reports it when it is already there, copies it
    // from this computer's Tesseract when that has it, or downloads it in the
    // background. Returns at once.
    void download(const QString& urlfile, const QString& langname);
    // The folders the copy from this computer looks in (tests use their own).
    void setSystemTrainedDataFolders(const QStringList& folders);

private:
    void createControls(QWidget* row);
    void createMenu();
    void selectLanguage(int index);
    void setMultilingual(bool on);
    void updateSpellingLanguages();
    void markInstalledLanguages();
    bool installFromThisComputer(const QString& urlfile, const QString& langname,
                                 const QString& target);
    void languageInstalled(const QString& statusFormat, const QString& langname);
    void startDownload(const QString& langname, const QUrl& source, const QString& target);
    void downloadProgress(bool marquee, int percent);
    void downloadEnded();
    void showDownloadError(const QString& message);

    AppContext& m_context;
    QWidget* m_window;
    QProgressBar* m_progress;
    Hooks m_hooks;
    std::unique_ptr<LanguageCatalogue> m_catalogue;
    // The running download; a child, so closing the window cancels it.
    QPointer<TDownloaderThread> m_downloader;
    std::optional<QStringList> m_systemTrainedDataFolders;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QToolButton* Button5 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QMenu* PopupMenuLang = nullptr;
};

} // namespace scrivo
