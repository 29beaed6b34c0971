#include "app/ui/appform.h"

#include "app/core/settingkeys.h"
#include "common/core/translation.h"
#include "common/ui/confirmdialog.h"
#include "common/ui/restart.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>

namespace scrivo {

TAppForm::TAppForm(std::unique_ptr<AppContext> context, QWidget* parent)
    : QMainWindow(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("AppForm"));
    FormCreate();
}

TAppForm::~TAppForm() = default;

void TAppForm::FormCreate()
{
    setWindowTitle(m_context->titleText);
    createMenus();
    applyStoredSettings();
}

void TAppForm::createMenus()
{
    QMenu* settingsMenu = menuBar()->addMenu(TranslateText(QStringLiteral("Settings")));
    settingsMenu->setObjectName(QStringLiteral("Settings1"));

    m_showErrorDetails = settingsMenu->addAction(TranslateText(QStringLiteral("Show Error Details")));
    m_showErrorDetails->setObjectName(QStringLiteral("ShowErrorDetails1"));
    m_showErrorDetails->setCheckable(true);
    connect(m_showErrorDetails, &QAction::triggered, this, &TAppForm::ShowErrorDetails1Click);
    settingsMenu->addSeparator();

    m_resetToDefaults = settingsMenu->addAction(TranslateText(QStringLiteral("Reset to Defaults...")));
    m_resetToDefaults->setObjectName(QStringLiteral("ResettoDefaults1"));
    connect(m_resetToDefaults, &QAction::triggered, this, &TAppForm::ResettoDefaults1Click);
}

void TAppForm::applyStoredSettings()
{
    m_showErrorDetails->setChecked(
        settings::isOn(m_context->settingsValue(settings::kShowErrorDetails)));
}

void TAppForm::SetLanguageFile(const QString& fileName)
{
    m_context->setSettingsValue(settings::kLanguageFile, fileName);
}

void TAppForm::ShowErrorDetails1Click()
{
    // The action has already flipped its check mark; store the new state.
    m_context->setSettingsValue(settings::kShowErrorDetails,
                                settings::onOff(m_showErrorDetails->isChecked()));
}

void TAppForm::ResettoDefaults1Click()
{
    if (!ShowConfirmDialog(this, TranslateText(QStringLiteral("Restart Application?")),
                           TranslateText(QStringLiteral("Confirmation"))))
        return;
    // Only the settings go: downloaded languages stay in the data folder.
    QFile::remove(m_context->settings->path());
    restartApplication(m_context->environment.executablePath);
}

} // namespace scrivo
