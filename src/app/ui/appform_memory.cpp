// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window remembers between runs: its own size and place, the
// batch window's, and the folder of the last save.
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "batch/ui/pdfform.h"
#include "common/core/error.h"
#include "common/ui/windowgeometry.h"

#include <QHideEvent>

namespace scrivo
{

// A place or a folder that cannot be written down is only not remembered:
// the window is closing, or the user's file is about to be saved, and
// neither may be held up by the settings file.
void TAppForm::rememberQuietly(const QString& key, const QString& value)
{
    if (m_settingsReset)
        return;
    try {
        m_context->setSettingsValue(key, value);
    } catch (const ScrivoError&) {
    }
}

void TAppForm::restoreWindowPlace()
{
    restoreWindowGeometry(*this, m_context->settingsValue(settings::kMainWindowGeometry));
}

// A window the desktop hides (minimised) has not been closed.
void TAppForm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous())
        rememberQuietly(settings::kMainWindowGeometry, windowGeometryText(*this));
}

// The batch window goes back where it was closed; the main window watches
// it, so the batch window needs no part in it.
void TAppForm::rememberBatchWindowPlace(TFormPDF* form)
{
    restoreWindowGeometry(*form, m_context->settingsValue(settings::kBatchWindowGeometry));
    form->installEventFilter(this);
}

void TAppForm::batchWindowClosing(QWidget* form)
{
    rememberQuietly(settings::kBatchWindowGeometry, windowGeometryText(*form));
}

QString TAppForm::lastSaveFolder() const
{
    return m_context->settingsValue(settings::kLastSaveFolder);
}

void TAppForm::rememberSaveFolder(const QString& folder)
{
    rememberQuietly(settings::kLastSaveFolder, folder);
}

} // namespace scrivo
