// What the main window remembers between runs: its own size and place, the
// batch window's, and the folder of the last save.
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "common/ui/windowgeometry.h"

#include <QHideEvent>

namespace scrivo
{

void TAppForm::restoreWindowPlace()
{
    restoreWindowGeometry(*this, m_context->settingsValue(settings::kMainWindowGeometry));
}

// A window the desktop hides (minimised) has not been closed.
void TAppForm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous() && !m_settingsReset)
        m_context->setSettingsValue(settings::kMainWindowGeometry, windowGeometryText(*this));
}

QString TAppForm::batchWindowGeometry() const
{
    return m_context->settingsValue(settings::kBatchWindowGeometry);
}

void TAppForm::rememberBatchWindowGeometry(const QString& geometry)
{
    if (!m_settingsReset)
        m_context->setSettingsValue(settings::kBatchWindowGeometry, geometry);
}

QString TAppForm::lastSaveFolder() const
{
    return m_context->settingsValue(settings::kLastSaveFolder);
}

void TAppForm::rememberSaveFolder(const QString& folder)
{
    m_context->setSettingsValue(settings::kLastSaveFolder, folder);
}

} // namespace scrivo
