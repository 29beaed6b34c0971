// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Help menu and the background update check.
#include "app/ui/helppart.h"

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/menuitems.h"
#include "common/ui/themeicons.h"
#include "common/core/translation.h"
#include "common/ui/browsermessage.h"
#include "common/ui/confirmdialog.h"
#include "maker/core/makerserver.h"
#include "maker/core/systeminfo.h"
#include "maker/core/updatecheck.h"
#include "maker/core/updatestore.h"
#include "maker/ui/aboutbox.h"
#include "maker/ui/feedbackform.h"
#include "maker/ui/newversion.h"
#include "maker/ui/translateform.h"

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QTimer>

namespace scrivo
{
namespace
{

// The request below and storeUpdateNotifications both use this path, so the check and the menu
// item read and write the same store.
QString updateStorePath(const AppContext& context)
{
    return UpdateStore::pathFor(context.environment.configHome, context.companyName,
                                context.productName);
}

// Everything the check sends and needs: program name and version, system, interface locale,
// machine id, today's date in the system's short format, the store path, the HTTPS check address
// and any extra CA file.
UpdateCheckRequest updateCheckRequest(const AppContext& context)
{
    const MakerServer& server = context.makerServer;
    UpdateCheckRequest request;
    request.appName = context.titleText;
    request.version = context.versionText;
    request.os = currentOperatingSystem();
    request.locale = localeTag(context.environment.uiLocaleName);
    request.guid = applicationMachineGuidFromFile();
    request.today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    request.storePath = updateStorePath(context);
    request.url = server.updateCheckUrl(WebScheme::Https);
    request.extraCaFile = server.caFile();
    return request;
}

} // namespace

// The timer starts at once with a 1 s interval, so the check begins about one second after
// construction, once the event loop runs, and is then polled every second until it ends.
HelpPart::HelpPart(AppContext& context, QWidget* window, std::function<bool()> mayLeaveText)
    : QObject(window), m_context(context), m_window(window), m_mayLeaveText(std::move(mayLeaveText))
{
    setObjectName(QStringLiteral("HelpPart"));
    createMenu();
    // The first tick starts the check, the next ones look whether it ended.
    TimerChecker = new QTimer(this);
    TimerChecker->setObjectName(QStringLiteral("TimerChecker"));
    TimerChecker->setInterval(1000);
    connect(TimerChecker, &QTimer::timeout, this, &HelpPart::checkerTick);
    TimerChecker->start();
}

// Joins a check still running (its post is cancelled).
HelpPart::~HelpPart() = default;

// Precondition: m_menu is set; createMenu creates it before adding any item.
QAction* HelpPart::addItem(const QString& name, const QString& caption, const QString& imageName)
{
    return addNamedItem(m_menu, name, caption, imageName);
}

void HelpPart::createMenu()
{
    // Parented to the window, not to this object, so the window owns the menu.
    m_menu = new QMenu(TranslateText(QStringLiteral("Help")), m_window);
    m_menu->setObjectName(QStringLiteral("Help1"));
    QAction* help = addItem(QStringLiteral("Help2"), TranslateText(QStringLiteral("Online Help")),
                            QStringLiteral("help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, &HelpPart::openOnlineHelp);
    m_menu->addSeparator();
    // Usable once the update check has read the store.
    UpdateNotifications1 = addItem(QStringLiteral("UpdateNotifications1"),
                                   TranslateText(QStringLiteral("Update Notifications")), {});
    // Shown checked but disabled until applyUpdateCheckResult enables it; a stored showUpdate of 0
    // then clears the mark.
    UpdateNotifications1->setCheckable(true);
    UpdateNotifications1->setChecked(true);
    UpdateNotifications1->setEnabled(false);
    connect(UpdateNotifications1, &QAction::triggered, this, &HelpPart::storeUpdateNotifications);
    m_menu->addSeparator();
    // The dots are added after translation, so the translated word has none.
    connect(addItem(QStringLiteral("Language1"),
                    TranslateText(QStringLiteral("Language")) + QStringLiteral("..."),
                    QStringLiteral("flag")),
            &QAction::triggered, this, &HelpPart::chooseLanguage);
    connect(addItem(QStringLiteral("SendFeedback1"),
                    TranslateText(QStringLiteral("Send Feedback")) + QStringLiteral("..."),
                    QStringLiteral("feedback")),
            &QAction::triggered, this, &HelpPart::sendFeedback);
    connect(addItem(QStringLiteral("About1"),
                    TranslateText(QStringLiteral("About")) + QStringLiteral("..."),
                    QStringLiteral("about")),
            &QAction::triggered, this, &HelpPart::showAbout);
}

void HelpPart::openOnlineHelp()
{
    // The help address is built from the product name by the maker server.
    openInBrowserOrTell(m_window, m_context.makerServer.onlineHelpUrl(m_context.productName));
}

void HelpPart::storeUpdateNotifications()
{
    // The action has already toggled itself; the change counts from the next run.
    try {
        // Stores 1 when checked and 0 when not. Any std::exception is swallowed; the item keeps
        // its new mark either way.
        UpdateStore(updateStorePath(m_context))
            .setShowUpdate(UpdateNotifications1->isChecked() ? 1 : 0);
    } catch (const std::exception&) {
        // no store, no setting: nothing to keep
    }
}

void HelpPart::chooseLanguage()
{
    TranslateFormHooks hooks;
    // The chosen language file is stored in the settings.
    hooks.setLanguageFile = [this](const QString& fileName) {
        m_context.setSettingsValue(settings::kLanguageFile, fileName);
    };
    // The restart ends this instance with its picture and text.
    hooks.mayRestart = m_mayLeaveText;
    hooks.translationPage = m_context.makerServer.translationPageUrl();
    // A modal dialog on the stack, gone when exec returns.
    TTranslateForm form(hooks, m_window);
    form.exec();
}

void HelpPart::sendFeedback()
{
    const MakerServer& server = m_context.makerServer;
    // Heap-allocated with WA_DeleteOnClose, so closing the modal form deletes it.
    auto* form =
        new TFeedbackForm({m_context.productName, m_context.titleText, m_context.versionText,
                           server.feedbackUrl(WebScheme::Https), server.caFile()},
                          m_window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->exec();
}

void HelpPart::showAbout()
{
    auto* box = new TAboutBox({m_context.productName, m_context.versionText,
                               m_context.environment.executableDir + QStringLiteral("/licenses"),
                               m_context.makerServer},
                              m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->exec();
}

// Three states: no checker yet, so the check starts; a check still running, so the tick waits; a
// finished check, so the timer stops and the result is applied. Stopping first means the result is
// applied once and no second checker is created.
void HelpPart::checkerTick()
{
    if (!m_checker) {
        startUpdateCheck();
        return;
    }
    if (!m_checker->isCheckFinished())
        return;
    TimerChecker->stop();
    applyUpdateCheckResult();
}

void HelpPart::startUpdateCheck()
{
    // The checker is built from a fresh request and runs in the background; the timer only polls
    // isCheckFinished.
    m_checker = std::make_unique<TChecker>(updateCheckRequest(m_context));
    m_checker->start();
}

void HelpPart::applyUpdateCheckResult()
{
    const UpdateCheckResult& result = m_checker->result();
    // A server announcement is shown as a modal warning before the menu state or any new-version
    // notice.
    if (!result.announcement.isEmpty())
        ShowConfirmDialog(m_window, result.announcement, QMessageBox::Warning, QMessageBox::Ok,
                          TranslateText(QStringLiteral("IMPORTANT")),
                          {TranslateText(QStringLiteral("OK"))});
    // The item stays disabled unless the result enables it; with showUpdate other than 0 it stays
    // checked.
    if (result.enableMenu) {
        UpdateNotifications1->setEnabled(true);
        if (result.showUpdate == 0)
            UpdateNotifications1->setChecked(false);
    }
    if (result.showNotice) {
        // The notice gets the product name, the server's version, the download address and the
        // home page over plain HTTP; no pointer to it is kept here.
        new TNewVer({m_context.productName, result.serverVersion, QUrl(result.downloadUrl),
                     m_context.makerServer.homePageUrl(WebScheme::Http)},
                    m_window);
    }
}

} // namespace scrivo
