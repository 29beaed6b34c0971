// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Help menu and the background update check.
#include "app/ui/appform.h"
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

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QTimer>

namespace scrivo
{
namespace
{

QString updateStorePath(const AppContext& context)
{
    return UpdateStore::pathFor(context.environment.configHome, context.companyName,
                                context.productName);
}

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

void TAppForm::Help2Click()
{
    openInBrowserOrTell(this, m_context->makerServer.onlineHelpUrl(m_context->productName));
}

void TAppForm::UpdateNotifications1Click()
{
    // The action has already toggled itself; the change counts from the next run.
    try {
        UpdateStore(updateStorePath(*m_context))
            .setShowUpdate(UpdateNotifications1->isChecked() ? 1 : 0);
    } catch (const std::exception&) {
        // no store, no setting: nothing to keep
    }
}

void TAppForm::SendFeedback1Click()
{
    const MakerServer& server = m_context->makerServer;
    auto* form =
        new TFeedbackForm({m_context->productName, m_context->titleText, m_context->versionText,
                           server.feedbackUrl(WebScheme::Https), server.caFile()},
                          this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->exec();
}

void TAppForm::About1Click()
{
    auto* box = new TAboutBox({m_context->productName, m_context->versionText,
                               m_context->environment.executableDir + QStringLiteral("/licenses"),
                               m_context->makerServer},
                              this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->exec();
}

void TAppForm::TimerCheckerTimer()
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

void TAppForm::startUpdateCheck()
{
    m_checker = std::make_unique<TChecker>(updateCheckRequest(*m_context));
    m_checker->start();
}

void TAppForm::applyUpdateCheckResult()
{
    const UpdateCheckResult& result = m_checker->result();
    if (!result.announcement.isEmpty())
        ShowConfirmDialog(this, result.announcement, QMessageBox::Warning, QMessageBox::Ok,
                          TranslateText(QStringLiteral("IMPORTANT")),
                          {TranslateText(QStringLiteral("OK"))});
    if (result.enableMenu) {
        UpdateNotifications1->setEnabled(true);
        if (result.showUpdate == 0)
            UpdateNotifications1->setChecked(false);
    }
    if (result.showNotice) {
        const MakerServer& server = m_context->makerServer;
        new TNewVer({m_context->productName, result.serverVersion, QUrl(result.downloadUrl),
                     server.homePageUrl(WebScheme::Http)},
                    this);
    }
}

} // namespace scrivo
