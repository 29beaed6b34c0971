// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// The one table of settings keys. All live in section "Settings"; an absent
// key reads as empty, and each reader below maps empty (or any unexpected
// value) to the key's default. Comparisons are exact, so "on" is not "ON".
namespace settings
{

inline const QString kSection = QStringLiteral("Settings");

inline const QString kMultilingual = QStringLiteral("Multilingual");
inline const QString kTessdata = QStringLiteral("Tessdata");
inline const QString kDownscale = QStringLiteral("AutomaticallyDownscaleLargeImages");
inline const QString kShowErrorDetails = QStringLiteral("ShowErrorDetails");
inline const QString kPdfEngine = QStringLiteral("PdfEngine");
inline const QString kLanguageFile = QStringLiteral("LanguageFile");
inline const QString kInitialDir = QStringLiteral("InitialDir");
inline const QString kPdfDpi = QStringLiteral("PdfDpi");
inline const QString kParallelBatch = QStringLiteral("ParallelBatch");
inline const QString kCleanUpPages = QStringLiteral("CleanUpPagesAutomatically");
// The batch recognises PDF pages that already carry text: only "ON".
inline const QString kReadPagesWithText = QStringLiteral("ReadPagesThatAlreadyHaveText");
// Spelling in the editor: on unless "OFF".
inline const QString kCheckSpelling = QStringLiteral("CheckSpelling");
// The editor wraps long lines: on unless "OFF".
inline const QString kWrapLongLines = QStringLiteral("WrapLongLines");
// A screen capture starts reading at once: on unless "OFF".
inline const QString kStartReadingAfterCapture = QStringLiteral("StartReadingAfterScreenCapture");
// The text read from a screen capture goes to the clipboard: only "ON".
inline const QString kCopyTextAfterCapture = QStringLiteral("CopyTextAfterScreenCapture");
// Window size and place: base64 of QWidget::saveGeometry; anything that does
// not restore leaves the window's default.
inline const QString kMainWindowGeometry = QStringLiteral("MainWindowGeometry");
inline const QString kBatchWindowGeometry = QStringLiteral("BatchWindowGeometry");
// The folder of the file saved last through a save dialog.
inline const QString kLastSaveFolder = QStringLiteral("LastSaveFolder");

inline const QString kOn = QStringLiteral("ON");
inline const QString kOff = QStringLiteral("OFF");
inline const QString kPdfium = QStringLiteral("PDFium");
inline const QString kXpdf = QStringLiteral("Xpdf");

// Only "ON" turns on; default off.
inline bool isOn(const QString& value)
{
    return value == kOn;
}
// Only "OFF" turns off; default on.
inline bool isNotOff(const QString& value)
{
    return value != kOff;
}
inline QString onOff(bool on)
{
    return on ? kOn : kOff;
}
// Only "Xpdf" (exact case) selects the Xpdf tools; anything else PDFium.
inline QString pdfEngineFrom(const QString& value)
{
    return value == kXpdf ? kXpdf : kPdfium;
}

// Batch pages are read on every core unless the value is "0".
inline bool parallelBatchFrom(const QString& value)
{
    return value != QStringLiteral("0");
}
inline QString parallelBatchValue(bool parallel)
{
    return parallel ? QStringLiteral("1") : QStringLiteral("0");
}

// Pages are cleaned up before recognition unless the value is "OFF".
inline bool cleanUpPagesFrom(const QString& value)
{
    return isNotOff(value);
}

// PDF pages are drawn at 72, 150 or 300 pixels per inch; any other value
// means 300.
inline int pdfDpiFrom(const QString& value)
{
    if (value == QStringLiteral("72") || value == QStringLiteral("150"))
        return value.toInt();
    return 300;
}

} // namespace settings
} // namespace scrivo
