// SPDX-License-Identifier: GPL-3.0-or-later
// The download menu of Button5: 16 common languages, then 27 more in a
// submenu. Each item carries the code file name the download asks for; its
// English name is kept untranslated as the item's data. Picking one installs
// the language: from the trained-data folder itself, from this computer's
// Tesseract, or from the trained-data repository (or the server that
// server.conf names) in the background.
#include "app/ui/languagebar.h"

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/screencursor.h"
#include "common/ui/themeicons.h"
#include "common/core/translation.h"
#include "common/ui/buttonmenu.h"
#include "langdata/core/downloaderthread.h"
#include "langdata/core/languagefiles.h"
#include "langdata/core/languagesource.h"
#include "langdata/core/systemtraineddata.h"
#include "maker/core/makerserver.h"
#include "ocr/core/catalogue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>

namespace scrivo
{
namespace
{

// One download item. itemName becomes the action's object name and shownName its translated
// caption. englishName names the installed file and the stored setting. codeFile is the name that
// the system lookup and the download ask for.
struct DownloadLanguage {
    const char* itemName;
    QString englishName;
    QString shownName;
    const char* codeFile;
};

// The list is built on each call, so every caption is translated with the translation active at
// that moment.
QList<DownloadLanguage> commonLanguages()
{
    return {
        {"Arabic1", QStringLiteral("Arabic"), TranslateText(QStringLiteral("Arabic")),
         "ara.traineddata"},
        {"ChineseSimplified1", QStringLiteral("Chinese (Simplified)"),
         TranslateText(QStringLiteral("Chinese (Simplified)")), "chi_sim.traineddata"},
        {"ChineseTraditional1", QStringLiteral("Chinese (Traditional)"),
         TranslateText(QStringLiteral("Chinese (Traditional)")), "chi_tra.traineddata"},
        {"Czech1", QStringLiteral("Czech"), TranslateText(QStringLiteral("Czech")),
         "ces.traineddata"},
        {"Dutch1", QStringLiteral("Dutch"), TranslateText(QStringLiteral("Dutch")),
         "nld.traineddata"},
        {"French1", QStringLiteral("French"), TranslateText(QStringLiteral("French")),
         "fra.traineddata"},
        {"German1", QStringLiteral("German"), TranslateText(QStringLiteral("German")),
         "deu.traineddata"},
        {"Italian1", QStringLiteral("Italian"), TranslateText(QStringLiteral("Italian")),
         "ita.traineddata"},
        {"Japanese1", QStringLiteral("Japanese"), TranslateText(QStringLiteral("Japanese")),
         "jpn.traineddata"},
        {"Korean1", QStringLiteral("Korean"), TranslateText(QStringLiteral("Korean")),
         "kor.traineddata"},
        {"Polish1", QStringLiteral("Polish"), TranslateText(QStringLiteral("Polish")),
         "pol.traineddata"},
        {"Portuguese1", QStringLiteral("Portuguese"), TranslateText(QStringLiteral("Portuguese")),
         "por.traineddata"},
        {"Russian1", QStringLiteral("Russian"), TranslateText(QStringLiteral("Russian")),
         "rus.traineddata"},
        {"Spanish1", QStringLiteral("Spanish"), TranslateText(QStringLiteral("Spanish")),
         "spa.traineddata"},
        {"Swedish1", QStringLiteral("Swedish"), TranslateText(QStringLiteral("Swedish")),
         "swe.traineddata"},
        {"Vietnamese1", QStringLiteral("Vietnamese"), TranslateText(QStringLiteral("Vietnamese")),
         "vie.traineddata"},
    };
}

// These languages go into the "More Languages" submenu.
QList<DownloadLanguage> moreLanguages()
{
    return {
        {"Bengali1", QStringLiteral("Bengali"), TranslateText(QStringLiteral("Bengali")),
         "ben.traineddata"},
        {"Bulgarian1", QStringLiteral("Bulgarian"), TranslateText(QStringLiteral("Bulgarian")),
         "bul.traineddata"},
        {"Croatian1", QStringLiteral("Croatian"), TranslateText(QStringLiteral("Croatian")),
         "hrv.traineddata"},
        {"Danish1", QStringLiteral("Danish"), TranslateText(QStringLiteral("Danish")),
         "dan.traineddata"},
        {"Faroese1", QStringLiteral("Faroese"), TranslateText(QStringLiteral("Faroese")),
         "fao.traineddata"},
        {"Finnish1", QStringLiteral("Finnish"), TranslateText(QStringLiteral("Finnish")),
         "fin.traineddata"},
        {"Greek1", QStringLiteral("Greek"), TranslateText(QStringLiteral("Greek")),
         "ell.traineddata"},
        {"Hebrew1", QStringLiteral("Hebrew"), TranslateText(QStringLiteral("Hebrew")),
         "heb.traineddata"},
        {"Hindi1", QStringLiteral("Hindi"), TranslateText(QStringLiteral("Hindi")),
         "hin.traineddata"},
        {"Hungarian1", QStringLiteral("Hungarian"), TranslateText(QStringLiteral("Hungarian")),
         "hun.traineddata"},
        {"Kannada1", QStringLiteral("Kannada"), TranslateText(QStringLiteral("Kannada")),
         "kan.traineddata"},
        {"Lao1", QStringLiteral("Lao"), TranslateText(QStringLiteral("Lao")), "lao.traineddata"},
        {"Latvian1", QStringLiteral("Latvian"), TranslateText(QStringLiteral("Latvian")),
         "lav.traineddata"},
        {"Macedonian1", QStringLiteral("Macedonian"), TranslateText(QStringLiteral("Macedonian")),
         "mkd.traineddata"},
        {"Norwegian1", QStringLiteral("Norwegian"), TranslateText(QStringLiteral("Norwegian")),
         "nor.traineddata"},
        {"Persian1", QStringLiteral("Persian"), TranslateText(QStringLiteral("Persian")),
         "fas.traineddata"},
        {"Punjabi1", QStringLiteral("Punjabi"), TranslateText(QStringLiteral("Punjabi")),
         "pan.traineddata"},
        {"Romanian1", QStringLiteral("Romanian"), TranslateText(QStringLiteral("Romanian")),
         "ron.traineddata"},
        {"Serbian1", QStringLiteral("Serbian"), TranslateText(QStringLiteral("Serbian")),
         "srp.traineddata"},
        {"Slovak1", QStringLiteral("Slovak"), TranslateText(QStringLiteral("Slovak")),
         "slk.traineddata"},
        {"Slovenian1", QStringLiteral("Slovenian"), TranslateText(QStringLiteral("Slovenian")),
         "slv.traineddata"},
        {"amil1", QStringLiteral("Tamil"), TranslateText(QStringLiteral("Tamil")),
         "tam.traineddata"},
        {"elugu1", QStringLiteral("Telugu"), TranslateText(QStringLiteral("Telugu")),
         "tel.traineddata"},
        {"hai1", QStringLiteral("Thai"), TranslateText(QStringLiteral("Thai")), "tha.traineddata"},
        {"urkish1", QStringLiteral("Turkish"), TranslateText(QStringLiteral("Turkish")),
         "tur.traineddata"},
        {"Ukrainian1", QStringLiteral("Ukrainian"), TranslateText(QStringLiteral("Ukrainian")),
         "ukr.traineddata"},
        {"Urdu1", QStringLiteral("Urdu"), TranslateText(QStringLiteral("Urdu")), "urd.traineddata"},
    };
}

// Each item's data is the list [englishName, codeFile]. markInstalledLanguages recognises language
// items by exactly this two-element list.
void addLanguages(LanguageBar* bar, QMenu* menu, const QList<DownloadLanguage>& languages)
{
    for (const DownloadLanguage& language : languages) {
        QAction* item = menu->addAction(language.shownName);
        item->setObjectName(QLatin1String(language.itemName));
        // The names are copied out of the list because the lambda outlives the temporary list it
        // came from.
        const QString englishName = language.englishName;
        const QString codeFile = QLatin1String(language.codeFile);
        item->setData(QStringList{englishName, codeFile});
        // bar is the connection's context object, so the connection ends when the bar is
        // destroyed.
        QObject::connect(item, &QAction::triggered, bar,
                         [bar, englishName, codeFile] { bar->download(codeFile, englishName); });
    }
}

void setMarquee(QProgressBar* bar, bool marquee)
{
    // A QProgressBar with maximum 0 shows the busy (marquee) indicator. The range is set only when
    // the mode actually changes, so repeated progress reports do not call setRange again.
    if (marquee != (bar->maximum() == 0))
        bar->setRange(0, marquee ? 0 : 100);
}

} // namespace

// The catalogue is made from the settings and the trained-data folder. createControls must run
// before createMenu, because createMenu connects to ComboBox1 and CheckBox1.
LanguageBar::LanguageBar(AppContext& context, SettingsAccess& settings, QWidget* row,
                         QWidget* window, QProgressBar* progress, Hooks hooks)
    : QObject(window), m_context(context), m_window(window), m_progress(progress),
      m_hooks(std::move(hooks)),
      m_catalogue(std::make_unique<LanguageCatalogue>(settings, context.trainedDataFolder))
{
    createControls(row);
    createMenu();
}

// The destructor is defined here, where LanguageCatalogue is a complete type, as the unique_ptr
// member requires.
LanguageBar::~LanguageBar() = default;

void LanguageBar::createControls(QWidget* row)
{
    Label1 = new QLabel(TranslateText(QStringLiteral("Language:")), row);
    Label1->setObjectName(QStringLiteral("Label1"));

    ComboBox1 = new QComboBox(row);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(50);
    ComboBox1->setFixedWidth(ScaleDimension(m_window, 200));
    // activated fires only on a user's choice, never on setCurrentIndex, so refresh does not send
    // its own selection back to the catalogue.
    connect(ComboBox1, &QComboBox::activated, this, &LanguageBar::selectLanguage);

    Button5 = new QToolButton(row);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setIcon(themeIcon(QStringLiteral("world_add")));
    Button5->setFixedSize(ScaleDimension(m_window, 26), ScaleDimension(m_window, 26));
    Button5->setToolTip(TranslateText(QStringLiteral("Download New Language")));
    connect(Button5, &QToolButton::clicked, this,
            [this] { ShowButtonMenu(Button5, PopupMenuLang); });

    CheckBox1 = new QCheckBox(TranslateText(QStringLiteral("Multilingual")), row);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Connected afterwards: applying the stored value must not write it back
    // (a start must not fail on a read-only settings file).
    CheckBox1->setChecked(settings::isOn(m_context.settingsValue(settings::kMultilingual)));
    // toggled also fires on a setChecked from code, which is what clearMultilingual relies on.
    connect(CheckBox1, &QCheckBox::toggled, this, &LanguageBar::setMultilingual);
}

void LanguageBar::layOut(QHBoxLayout* row) const
{
    row->addWidget(Label1);
    row->addSpacing(ScaleDimension(m_window, 10));
    row->addWidget(ComboBox1);
    row->addSpacing(ScaleDimension(m_window, 3));
    row->addWidget(Button5);
    row->addSpacing(ScaleDimension(m_window, 3));
    row->addWidget(CheckBox1);
}

void LanguageBar::createMenu()
{
    PopupMenuLang = new QMenu(m_window);
    PopupMenuLang->setObjectName(QStringLiteral("PopupMenuLang"));
    // The common languages come first, then a separator, then the submenu with the rest.
    addLanguages(this, PopupMenuLang, commonLanguages());
    PopupMenuLang->addSeparator();
    auto* more = new QMenu(TranslateText(QStringLiteral("More Languages")), PopupMenuLang);
    more->setObjectName(QStringLiteral("More1"));
    PopupMenuLang->addMenu(more);
    addLanguages(this, more, moreLanguages());

    // Spelling follows the recognition language. The list is refilled with
    // the drop-down's signals blocked, so its model tells of a refill; the
    // selection is made after the rows, hence the queued update.
    connect(ComboBox1, &QComboBox::activated, this, &LanguageBar::updateSpellingLanguages);
    connect(ComboBox1->model(), &QAbstractItemModel::rowsInserted, this,
            &LanguageBar::updateSpellingLanguages, Qt::QueuedConnection);
    // Toggling Multilingual changes the spelling languages as well.
    connect(CheckBox1, &QCheckBox::toggled, this, &LanguageBar::updateSpellingLanguages);
    // The check marks are recomputed each time the menu opens, since a download or a copy may have
    // added a file since the last time.
    connect(PopupMenuLang, &QMenu::aboutToShow, this, &LanguageBar::markInstalledLanguages);
    markInstalledLanguages();
}

LanguageChoice LanguageBar::choice() const
{
    // currentIndex is -1 when the drop-down is empty.
    return {CheckBox1->isChecked(), ComboBox1->currentIndex()};
}

void LanguageBar::refresh()
{
    const LanguageList list = m_catalogue->refresh();
    // While the drop-down is cleared and refilled its signals are blocked, so only the single
    // choiceChanged at the end reports the change.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(list.shownNames);
    ComboBox1->setCurrentIndex(list.selectedIndex);
    m_hooks.choiceChanged();
}

void LanguageBar::selectLanguage(int index)
{
    // The catalogue records the row first, so the window's choiceChanged handler sees the new
    // choice.
    m_catalogue->selectLanguage(index);
    m_hooks.choiceChanged();
}

void LanguageBar::setMultilingual(bool on)
{
    m_catalogue->setMultilingual(on);
    m_hooks.choiceChanged();
}

void LanguageBar::clearMultilingual()
{
    // Unchecking stores Multilingual = OFF through the box's handler; the
    // handler runs also when the box was unchecked already.
    if (CheckBox1->isChecked())
        CheckBox1->setChecked(false);
    else
        setMultilingual(false);
}

// With Multilingual every installed language is read, so a word is right
// when any of their dictionaries knows it.
void LanguageBar::updateSpellingLanguages()
{
    // The drop-down row is used as an index into InstalledLanguages. For example, with
    // Multilingual off and installed [eng, deu, fra], row 2 yields [fra]. Row -1 or an
    // out-of-range row yields an empty list.
    const QStringList& installed = m_catalogue->InstalledLanguages();
    const int selected = ComboBox1->currentIndex();
    QStringList languages;
    if (CheckBox1->isChecked())
        languages = installed;
    else if (selected >= 0 && selected < installed.size())
        languages << installed.at(selected);
    m_hooks.spellingLanguages(languages);
}

// A check mark on every language the trained-data folder already holds.
void LanguageBar::markInstalledLanguages()
{
    // findChildren searches recursively, so it also finds the actions of the "More Languages"
    // submenu, which is a child of PopupMenuLang. Separators and the submenu's own action lack the
    // two-element data and are skipped.
    for (QAction* item : PopupMenuLang->findChildren<QAction*>()) {
        const QStringList data = item->data().toStringList();
        if (data.size() != 2)
            continue;
        // The file is looked for under the English name. An empty path means none could be formed,
        // and the item stays unchecked.
        const QString path = LanguageFilePath(m_context.trainedDataFolder, data.first());
        item->setCheckable(true);
        item->setChecked(!path.isEmpty() && QFileInfo::exists(path));
    }
}

void LanguageBar::setSystemTrainedDataFolders(const QStringList& folders)
{
    // Setting the folders here overrides the lazy lookup in installFromThisComputer.
    m_systemTrainedDataFolders = folders;
}

void LanguageBar::download(const QString& urlfile, const QString& langname)
{
    // A blank code file, or a download already running, does nothing, so only one download runs at
    // a time.
    if (urlfile.trimmed().isEmpty() || m_downloader)
        return;
    const QString target = LanguageFilePath(m_context.trainedDataFolder, langname);
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target)) {
        // An existing file still goes through languageInstalled, so the setting is stored and the
        // list is refreshed as after a new install.
        languageInstalled(QStringLiteral("Already installed: %s"), langname);
        return;
    }
    if (installFromThisComputer(urlfile.trimmed(), langname, target))
        return;
    // An empty URL ends the request without a message.
    const QUrl source = languageSourceUrl(m_context.makerServer, langname, urlfile.trimmed());
    if (source.isEmpty())
        return;
    startDownload(langname, source, target);
}

// Distribution packages put the languages into the system's Tesseract
// folder under their code names; a copy under the English name needs no
// network at all. A copy that fails leaves the download to try.
bool LanguageBar::installFromThisComputer(const QString& urlfile, const QString& langname,
                                          const QString& target)
{
    // The system folders are looked up once and cached in the optional; an empty result is cached
    // too.
    if (!m_systemTrainedDataFolders)
        m_systemTrainedDataFolders = SystemTrainedDataFolders();
    const QString source = FindSystemTrainedData(urlfile, *m_systemTrainedDataFolders);
    QString error;
    // A missing source or a failed copy returns false, and download() goes on to the network.
    if (source.isEmpty() || !CopyLanguageFile(source, target, error))
        return false;
    languageInstalled(QStringLiteral("Installed from this computer: %s"), langname);
    return true;
}

void LanguageBar::languageInstalled(const QString& statusFormat, const QString& langname)
{
    // The scope guard refreshes the list when the function leaves, which is after the English name
    // has been stored as the Tessdata setting. The refilled drop-down can then select the new
    // language.
    const auto refreshList = qScopeGuard([this] { refresh(); });
    QApplication::beep();
    m_hooks.showStatus(FormatText(TranslateText(statusFormat), {TranslateText(langname)}));
    m_context.setSettingsValue(settings::kTessdata, langname);
}

void LanguageBar::startDownload(const QString& langname, const QUrl& source, const QString& target)
{
    // The thread is a child of this object, and m_downloader is a QPointer, so it reads null once
    // the thread has been destroyed.
    auto* thread = new TDownloaderThread(this);
    thread->LanguageName = langname;
    thread->DownloadURL = source;
    thread->SaveFilename = target;
    thread->CaFile = m_context.makerServer.caFile();
    connect(thread, &TDownloaderThread::progressChanged, this, &LanguageBar::downloadProgress);
    // finished is emitted from the worker thread and reaches this object through a queued
    // connection. downloadEnded therefore runs in the GUI thread.
    connect(thread, &QThread::finished, this, &LanguageBar::downloadEnded);
    // m_downloader is set before start, which makes download() refuse a second request at once.
    m_downloader = thread;

    setScreenCursor(Qt::BusyCursor);
    // The button is disabled so the menu cannot start another download while this one runs.
    Button5->setEnabled(false);
    m_hooks.showStatus(
        FormatText(TranslateText(QStringLiteral("Downloading %s...")), {TranslateText(langname)}));
    // The bar starts in marquee mode until the thread reports percentages.
    setMarquee(m_progress, true);
    thread->start();
}

void LanguageBar::downloadProgress(bool marquee, int percent)
{
    setMarquee(m_progress, marquee);
    // The percent is used only outside marquee mode.
    if (!marquee)
        m_progress->setValue(percent);
}

void LanguageBar::downloadEnded()
{
    // The unique_ptr takes over the thread and deletes it when the function returns. m_downloader
    // is cleared first so download() works again. A null pointer means the thread is already gone.
    const std::unique_ptr<TDownloaderThread> thread(m_downloader.data());
    m_downloader.clear();
    if (!thread)
        return;
    // wait makes sure run() has returned before the result is read and the thread is deleted.
    thread->wait();
    // The window is idle again whatever happens next, and the list shows
    // what the folder now holds (with the new language selected).
    const auto refreshList = qScopeGuard([this] { refresh(); });
    setScreenCursor(Qt::ArrowCursor);
    setMarquee(m_progress, false);
    m_progress->setValue(0);
    Button5->setEnabled(true);
    const DownloadResult& result = thread->result();
    // An escaped error is checked first and wins over result.ok.
    if (!thread->escapedError().isEmpty()) {
        m_hooks.showStatus(TranslateText(QStringLiteral("Download failed!")));
        showDownloadError(thread->escapedError());
    } else if (result.ok) {
        QApplication::beep();
        m_hooks.showStatus(FormatText(TranslateText(QStringLiteral("Successfully downloaded: %s")),
                                      {TranslateText(thread->LanguageName)}));
        m_context.setSettingsValue(settings::kTessdata, thread->LanguageName);
    } else if (result.serverUnreachable) {
        // Said in plain words: the resolver's or the socket's own message
        // means nothing to most users.
        m_hooks.showStatus(TranslateText(QStringLiteral("Download failed!")));
        showDownloadError(
            TranslateText(QStringLiteral("The language server could not be reached. Check the "
                                         "connection to the internet, then try again.")));
    } else {
        m_hooks.showStatus(TranslateText(QStringLiteral("Download failed!")));
        // The error is followed by a blank line and the last requested URL, so the message shows
        // which address failed.
        showDownloadError(result.error + QStringLiteral("\n\n") +
                          result.lastRequestedUrl.toString());
    }
}

void LanguageBar::showDownloadError(const QString& message)
{
    // The box is modal, and exec blocks until it is closed.
    QMessageBox box(QMessageBox::Critical, TranslateText(QStringLiteral("ERROR")), message,
                    QMessageBox::Ok, m_window);
    box.setObjectName(QStringLiteral("DownloadErrorBox"));
    box.exec();
}

} // namespace scrivo
