// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/textcommands.h"

#include "common/core/translation.h"
#include "text/core/pdfexport.h"
#include "text/core/textexport.h"
#include "text/core/wordexport.h"
#include "text/ui/commandfeedback.h"
#include "text/ui/memotext.h"
#include "text/ui/savedialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <Qsci/qsciscintilla.h>
#include <cmath>

namespace scrivo
{

namespace
{

// Plays the default sound when the scope ends, however it ends.
class SoundAtEnd
{
public:
    SoundAtEnd() = default;
    // The destructor also runs while an exception from the export unwinds, so the sound plays
    // after a failed write too.
    ~SoundAtEnd() { playDefaultSound(); }
    SoundAtEnd(const SoundAtEnd&) = delete;
    SoundAtEnd& operator=(const SoundAtEnd&) = delete;
};

int screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Rounds the logical vertical resolution, for example 95.6 to 96, and falls back to 96 when
    // there is no primary screen or the value is not positive.
    const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 0;
    return dpi > 0 ? dpi : 96;
}

} // namespace

PdfExportSettings memoPdfSettings(const QsciScintilla* memo, const QString& titleText)
{
    PdfExportSettings settings;
    const QFont font = memo->font();
    settings.dpi = screenDpi();
    settings.fontFamily = font.family();
    settings.pointSize =
        font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / settings.dpi;
    settings.creator = titleText;
    return settings;
}

QString SaveasText1Click(QWidget* parent, QsciScintilla* memo, const SaveSuggestion& suggestion)
{
    const QString path = askSaveFileName(parent, SaveDialogKind::Text, suggestion);
    if (path.isEmpty())
        return path;
    // Locals are destroyed in reverse order, so declaring the sound first restores the cursor
    // before the sound plays.
    const SoundAtEnd sound;
    const BusyCursor busy; // restored before the sound, as the sound marks the end
    exportTextFile(path, memoLines(memo), memoLineBreak(memo));
    return path;
}

QString SaveasPDF1Click(QWidget* parent, QsciScintilla* memo, const QString& titleText,
                        const QString& documentTitle, const SaveSuggestion& suggestion)
{
    const QString path = askSaveFileName(parent, SaveDialogKind::Pdf, suggestion);
    if (path.isEmpty())
        return path;
    {
        const BusyCursor busy;
        PdfExportSettings settings = memoPdfSettings(memo, titleText);
        settings.title = documentTitle;
        exportPdfFile(path, memoLines(memo), settings);
    }
    playDefaultSound();
    return path;
}

QString SaveasDOC1Click(QWidget* parent, QsciScintilla* memo, const SaveSuggestion& suggestion)
{
    // Without Word the command returns an empty path, as for a cancelled dialog, and no dialog is
    // shown.
    if (!IsWordInstalled()) {
        QMessageBox::warning(parent, TranslateText(QStringLiteral("WARNING")),
                             TranslateText(QStringLiteral("Microsoft Word is not installed!")));
        return QString();
    }
    const QString path = askSaveFileName(parent, SaveDialogKind::Word, suggestion);
    if (path.isEmpty())
        return path;
    // Same order as for text: cursor restored, then the sound, whether or not the write succeeds.
    const SoundAtEnd sound;
    const BusyCursor busy;
    exportWordDocument(path, memoLines(memo));
    return path;
}

} // namespace scrivo
