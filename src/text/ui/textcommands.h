// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/core/pdfexport.h"
#include "text/ui/savedialogs.h"

#include <QString>

class QsciScintilla;
class QWidget;

namespace scrivo
{

// The commands of the text output, acting on the main window's editor
// `Memo1`. They run on the user-interface thread and return when the file
// is written or the dialog is cancelled. A file that cannot be written ends
// the command with a ScrivoError carrying the message for the general
// error display; the earlier file of that name is then left as it was.
// Each dialog proposes `suggestion` (folder and name); each command returns
// the file it wrote, or an empty string when the dialog was cancelled.

// "Save as Text File...": the editor's lines joined by its line-break
// convention (memoLineBreak), UTF-8 without byte-order mark. The pointer is
// restored and the sound played also when writing fails.
QString SaveasText1Click(QWidget* parent, QsciScintilla* memo,
                         const SaveSuggestion& suggestion = {});

// "Save as PDF File...": the lines on A4 pages in the editor's font, at the
// screen's logical resolution; creator = titleText (the application's
// title), Title = documentTitle (the source file's name). The sound is played
// only when the file was written.
QString SaveasPDF1Click(QWidget* parent, QsciScintilla* memo, const QString& titleText,
                        const QString& documentTitle = {}, const SaveSuggestion& suggestion = {});

// "Save as Word Document...": each line one paragraph in Arial 12 pt, the
// format chosen by the file name's extension (wordFormatForPath). The
// pointer is restored and the sound played also when writing fails.
QString SaveasDOC1Click(QWidget* parent, QsciScintilla* memo,
                        const SaveSuggestion& suggestion = {});

// The PDF layout for this editor: its font face and size and the screen's
// logical vertical resolution (96 when there is no screen).
PdfExportSettings memoPdfSettings(const QsciScintilla* memo, const QString& titleText);

} // namespace scrivo
