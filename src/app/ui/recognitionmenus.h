// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/ocroptions.h"

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace scrivo
{

struct AppContext;

// The Settings menu's recognition choices: the "PDF Engine" submenu with
// its resolutions, "OCR Engine" and "OCR Mode". It owns their items and
// stores the PDF choices; the run reads them through readInto.
class RecognitionMenus : public QObject
{
    Q_OBJECT
public:
    // engineChanged: another OCR engine was chosen (the spare engine
    // follows). Message boxes belong to window.
    RecognitionMenus(AppContext& context, QWidget* window, std::function<void()> engineChanged);

    // The three submenus, at the end of settingsMenu.
    void addMenus(QMenu* settingsMenu);
    // The engine and page modes and the PDF engine with its resolution.
    void readInto(OcrOptions& options) const;

private:
    void addPdfMenu(QMenu* settingsMenu);
    void addEngineMenu(QMenu* settingsMenu);
    void addModeMenu(QMenu* settingsMenu);
    void choosePoppler();
    void chooseXpdf();
    void chooseDpi(int dpi);

    AppContext& m_context;
    QWidget* m_window;
    std::function<void()> m_engineChanged;
    QAction* PDFium1 = nullptr;
    QAction* Xpdf1 = nullptr;
    QList<QAction*> m_pdfDpiItems;
    QAction* Auto1 = nullptr;
    QAction* esseract1 = nullptr;
    QAction* LSTM1 = nullptr;
    QAction* Combined1 = nullptr;
    QAction* ReadSingleBlock1 = nullptr;
    QAction* FindSparseText1 = nullptr;
    QAction* DetectLayout1 = nullptr;
};

} // namespace scrivo
