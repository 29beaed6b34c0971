// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/recognitionmenus.h"

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/menuitems.h"
#include "batch/core/pdftools.h"
#include "common/core/translation.h"
#include "common/ui/confirmdialog.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMessageBox>

namespace scrivo
{

// The object is a child of window and is deleted with it; context is held by reference and must
// outlive it. engineChanged is called on every OCR Engine item trigger.
RecognitionMenus::RecognitionMenus(AppContext& context, QWidget* window,
                                   std::function<void()> engineChanged)
    : QObject(window), m_context(context), m_window(window),
      m_engineChanged(std::move(engineChanged))
{
    setObjectName(QStringLiteral("RecognitionMenus"));
}

// The call order is the order the three submenus appear in. readInto dereferences the items
// created here, so this must run first.
void RecognitionMenus::addMenus(QMenu* settingsMenu)
{
    addPdfMenu(settingsMenu);
    addEngineMenu(settingsMenu);
    addModeMenu(settingsMenu);
}

// The built-in engine is Poppler; its item keeps the name (and the stored
// value) it always had. The stored choices are applied before the handlers
// are connected, so applying them never writes them back.
void RecognitionMenus::addPdfMenu(QMenu* settingsMenu)
{
    QMenu* pdfEngine = namedMenu(settingsMenu, QStringLiteral("PDFEngine1"),
                                 TranslateText(QStringLiteral("PDF Engine")));
    settingsMenu->addMenu(pdfEngine);
    PDFium1 = addNamedItem(pdfEngine, QStringLiteral("PDFium1"), QStringLiteral("Poppler"));
    Xpdf1 = addNamedItem(pdfEngine, QStringLiteral("Xpdf1"), QStringLiteral("Xpdf"));
    radioGroup(pdfEngine, {PDFium1, Xpdf1});
    // Any stored engine other than kXpdf checks the Poppler item.
    const bool xpdf =
        settings::pdfEngineFrom(m_context.settingsValue(settings::kPdfEngine)) == settings::kXpdf;
    (xpdf ? Xpdf1 : PDFium1)->setChecked(true);
    connect(PDFium1, &QAction::triggered, this, &RecognitionMenus::choosePoppler);
    connect(Xpdf1, &QAction::triggered, this, &RecognitionMenus::chooseXpdf);
    pdfEngine->addSeparator();
    QMenu* resolution = namedMenu(pdfEngine, QStringLiteral("PDFResolution1"),
                                  TranslateText(QStringLiteral("PDF Resolution")));
    pdfEngine->addMenu(resolution);
    // Each call makes one item named after its dpi, so 150 gives "PdfDpi150". Each item calls
    // chooseDpi with its own captured value and is kept in m_pdfDpiItems. Its handler is connected
    // before the stored value is applied below. That is harmless because setChecked does not emit
    // triggered.
    const auto dpiItem = [this, resolution](int dpi) {
        QAction* item = addNamedItem(resolution, QStringLiteral("PdfDpi%1").arg(dpi),
                                     QStringLiteral("%1 dpi").arg(dpi));
        connect(item, &QAction::triggered, this, [this, dpi] { chooseDpi(dpi); });
        m_pdfDpiItems << item;
        return item;
    };
    // A braced list is evaluated left to right, so m_pdfDpiItems holds 72, 150, 300 in that order.
    radioGroup(resolution, {dpiItem(72), dpiItem(150), dpiItem(300)});
    const int stored = settings::pdfDpiFrom(m_context.settingsValue(settings::kPdfDpi));
    // The stored resolution is matched by object name; a value with no item leaves all three
    // unchecked.
    for (QAction* item : std::as_const(m_pdfDpiItems))
        item->setChecked(item->objectName() == QStringLiteral("PdfDpi%1").arg(stored));
}

void RecognitionMenus::addEngineMenu(QMenu* settingsMenu)
{
    QMenu* menu = namedMenu(settingsMenu, QStringLiteral("OCREngine1"),
                            TranslateText(QStringLiteral("OCR Engine")));
    settingsMenu->addMenu(menu);
    Auto1 = addNamedItem(menu, QStringLiteral("Auto1"), TranslateText(QStringLiteral("Automatic")));
    esseract1 = addNamedItem(menu, QStringLiteral("esseract1"), QStringLiteral("Tesseract"));
    LSTM1 = addNamedItem(menu, QStringLiteral("LSTM1"), QStringLiteral("LSTM"));
    Combined1 =
        addNamedItem(menu, QStringLiteral("Combined1"), TranslateText(QStringLiteral("Combined")));
    radioGroup(menu, {Auto1, esseract1, LSTM1, Combined1});
    // No stored choice is read for the engine, so each start begins on Automatic.
    Auto1->setChecked(true);
    // Every item calls the same callback. Triggering the item already checked still emits
    // triggered, so the callback can run with no change of engine.
    for (QAction* item : {Auto1, esseract1, LSTM1, Combined1})
        connect(item, &QAction::triggered, this, [this] { m_engineChanged(); });
}

void RecognitionMenus::addModeMenu(QMenu* settingsMenu)
{
    QMenu* menu = namedMenu(settingsMenu, QStringLiteral("OCRMode1"),
                            TranslateText(QStringLiteral("OCR Mode")));
    settingsMenu->addMenu(menu);
    ReadSingleBlock1 = addNamedItem(menu, QStringLiteral("ReadSingleBlock1"),
                                    TranslateText(QStringLiteral("Read One Text Block")));
    FindSparseText1 = addNamedItem(menu, QStringLiteral("FindSparseText1"),
                                   TranslateText(QStringLiteral("Find Scattered Text")));
    DetectLayout1 =
        addNamedItem(menu, QStringLiteral("DetectLayout1"),
                     TranslateText(QStringLiteral("Auto-Detect Layout and Orientation")));
    // These items have no handlers; readInto reads their checked state at each run.
    radioGroup(menu, {ReadSingleBlock1, FindSparseText1, DetectLayout1});
    // One text block merges the lines of side-by-side columns into nonsense;
    // layout detection reads single columns as well, so it is the safe start.
    DetectLayout1->setChecked(true);
}

void RecognitionMenus::readInto(OcrOptions& options) const
{
    // The flags are passed in menu order.
    options.engineMode = FirstCheckedEngineMode(
        {Auto1->isChecked(), esseract1->isChecked(), LSTM1->isChecked(), Combined1->isChecked()});
    // This list puts DetectLayout before FindSparseText, unlike the menu; the argument order is
    // what FirstCheckedPageSegMode receives.
    options.pageMode = FirstCheckedPageSegMode(
        {ReadSingleBlock1->isChecked(), DetectLayout1->isChecked(), FindSparseText1->isChecked()});
    options.builtInPdf = PDFium1->isChecked();
    // The resolution comes from the stored setting, not from the items, so it is the one chooseDpi
    // last stored.
    options.pdfDpi = settings::pdfDpiFrom(m_context.settingsValue(settings::kPdfDpi));
}

void RecognitionMenus::choosePoppler()
{
    m_context.setSettingsValue(settings::kPdfEngine, settings::kPdfium);
}

// When triggered arrives the group has already checked Xpdf, so a failed check has to put the
// check back by hand.
void RecognitionMenus::chooseXpdf()
{
    const AppEnvironment& environment = m_context.environment;
    // The tools are looked for beside the program and in the data folder.
    if (!findPdfTools(environment.executableDir, m_context.dataFolder)) {
        // The engine stays as it was.
        const bool wasXpdf = settings::pdfEngineFrom(
                                 m_context.settingsValue(settings::kPdfEngine)) == settings::kXpdf;
        (wasXpdf ? Xpdf1 : PDFium1)->setChecked(true);
        // The message names only the path beside the program, with the platform's separators.
        ShowConfirmDialog(
            m_window,
            TranslateText(QStringLiteral("File not found!")) + QStringLiteral("\n\n") +
                QDir::toNativeSeparators(xpdfRenderToolPath(environment.executableDir)),
            QMessageBox::Warning, QMessageBox::Ok, TranslateText(QStringLiteral("Warning")),
            {TranslateText(QStringLiteral("OK"))});
        return;
    }
    // The engine is stored only after the tools were found.
    m_context.setSettingsValue(settings::kPdfEngine, settings::kXpdf);
}

void RecognitionMenus::chooseDpi(int dpi)
{
    // The resolution is stored as decimal text, so 300 becomes "300".
    m_context.setSettingsValue(settings::kPdfDpi, QString::number(dpi));
}

} // namespace scrivo
