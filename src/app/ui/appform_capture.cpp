// SPDX-License-Identifier: GPL-3.0-or-later
// Read Text from Screen: the captured region becomes the work as a pasted
// picture does, and the run may start and copy its text at once.
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/menuitems.h"
#include "capture/ui/screencapture.h"
#include "common/core/translation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>

namespace scrivo
{

void TAppForm::createScreenCapture()
{
    ScreenCapture::Hooks hooks;
    hooks.busy = [this] { return runState().running(); };
    hooks.pictureTaken = [this](const QImage& picture) { screenPictureTaken(picture); };
    m_capture = new ScreenCapture(this, std::move(hooks));
}

// Both are applied before their handlers are connected, so applying the
// stored value never writes it back.
void TAppForm::addScreenCaptureSettings(QMenu* menu)
{
    StartReadingafterScreenCapture1 =
        addItem(menu, QStringLiteral("StartReadingafterScreenCapture1"),
                TranslateText(QStringLiteral("Start Reading after Screen Capture")));
    StartReadingafterScreenCapture1->setCheckable(true);
    StartReadingafterScreenCapture1->setChecked(
        settings::isNotOff(m_context->settingsValue(settings::kStartReadingAfterCapture)));
    connect(StartReadingafterScreenCapture1, &QAction::triggered, this, [this](bool checked) {
        m_context->setSettingsValue(settings::kStartReadingAfterCapture, settings::onOff(checked));
    });
    CopyTextafterScreenCapture1 =
        addItem(menu, QStringLiteral("CopyTextafterScreenCapture1"),
                TranslateText(QStringLiteral("Copy Text after Screen Capture")));
    CopyTextafterScreenCapture1->setCheckable(true);
    CopyTextafterScreenCapture1->setChecked(
        settings::isOn(m_context->settingsValue(settings::kCopyTextAfterCapture)));
    connect(CopyTextafterScreenCapture1, &QAction::triggered, this, [this](bool checked) {
        m_context->setSettingsValue(settings::kCopyTextAfterCapture, settings::onOff(checked));
    });
}

// The run starts through Start OCR's own road, so it asks about unsaved
// edits as a click does.
void TAppForm::screenPictureTaken(const QImage& picture)
{
    takePastedPicture(picture);
    if (!StartReadingafterScreenCapture1->isChecked())
        return;
    m_run->startOrStop();
    m_copyCapturedText = runState().running() && CopyTextafterScreenCapture1->isChecked();
}

// Called when a run has put its text in the editor; only the run a capture
// started copies, and only what the run itself read.
void TAppForm::copyCapturedText()
{
    if (!std::exchange(m_copyCapturedText, false) || runState().batch)
        return;
    if (!lastRunText().isEmpty())
        QGuiApplication::clipboard()->setText(lastRunText());
}

void TAppForm::answerInstanceRequest(InstanceRequest request)
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    if (request == InstanceRequest::ReadScreen)
        m_capture->start();
}

} // namespace scrivo
