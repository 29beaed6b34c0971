// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window gives its run controller: the recognition choices of
// its menus, the status bar, the editor and the tabs.
#include "app/ui/appform.h"
#include "app/ui/languagebar.h"
#include "app/ui/memoeditor.h"
#include "app/ui/pagecontrol.h"
#include "app/ui/recognitionmenus.h"
#include "app/ui/scanpart.h"
#include "app/ui/textworkspace.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace scrivo
{

void TAppForm::createRunController()
{
    RunController::Hooks hooks;
    hooks.ocrOptions = [this] { return currentOcrOptions(); };
    hooks.catalogue = [this]() -> const LanguageCatalogue& { return m_languages->catalogue(); };
    hooks.statusText = [this] { return statusText(); };
    hooks.showStatus = [this](const QString& text) { setStatusText(text); };
    hooks.showBusy = [this](const QString& text) {
        // Work begins: whatever a capture's run asked for is settled.
        m_copyCapturedText = false;
        placeProgressBarAboveStatusBar();
        setStatusText(text);
        m_statusPanel->repaint();
    };
    hooks.placeText = [this](const QString& text) { m_text->setText(text); };
    hooks.showText = [this](bool offerSaving) {
        PageControl1->setTabVisible(1, true);
        if (offerSaving)
            m_text->setSaveEnabled(true);
        PageControl1->setCurrentIndex(1);
        copyCapturedText();
    };
    hooks.showImagePage = [this] { showImagePage(); };
    hooks.documentTitle = [this] { return m_text->documentTitle(); };
    hooks.saveSuggestion = [this] { return m_text->saveSuggestion(); };
    hooks.scannerValues = [this](const QString& device) { return m_scan->storedValues(device); };
    hooks.storeScannerValues = [this](const QString& device, const RememberedValues& values) {
        m_scan->rememberValues(device, values);
    };
    m_run = std::make_unique<RunController>(*m_context, *m_image, *Memo1, this, Panel1,
                                            std::move(hooks));
    ButtonStart = m_run->startButton();
    ProgressBar1 = m_run->progressBar();
}

// The one place the recognition choices are read from the controls.
OcrOptions TAppForm::currentOcrOptions() const
{
    OcrOptions options;
    m_recognition->readInto(options);
    options.language = m_languages->choice();
    options.cleanUp = CleanUpPagesAutomatically1->isChecked();
    options.downscale = AutomaticallyDownscaleLargeImages1->isChecked();
    options.parallel = UseAllProcessorCores1->isChecked();
    return options;
}

} // namespace scrivo
