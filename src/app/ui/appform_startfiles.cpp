// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed over on the command line ("Open With" in a file manager).
#include "app/core/startfiles.h"
#include "app/ui/appform.h"
#include "batch/ui/pdfform.h"
#include "capture/ui/screencapture.h"
#include "common/core/translation.h"

#include <QMessageBox>

namespace scrivo
{

// startFilesFromArguments splits the command line into files to open, refused arguments and the
// --read-screen flag. A refused argument only brings a warning: the files given still open and
// screen reading still starts.
void TAppForm::openStartFiles(const QStringList& arguments)
{
    const StartFiles start = startFilesFromArguments(arguments);
    // The modal warning blocks until dismissed, so it comes before any file opens.
    if (!start.refused.isEmpty())
        QMessageBox::warning(
            this, TranslateText(QStringLiteral("WARNING")),
            FormatText(TranslateText(QStringLiteral(
                           "Scrivo opens the files named when it starts and takes no options "
                           "but --read-screen. Not a file: %s")),
                       {start.refused.join(QStringLiteral(", "))}));
    if (!start.files.isEmpty())
        openFiles(start);
    // Screen reading starts after the files have been handed over.
    if (start.readScreen)
        m_capture->start();
}

// Precondition: start.files is not empty, which the caller checks. Without a batch only the first
// file is taken, as the working picture.
void TAppForm::openFiles(const StartFiles& start)
{
    if (!start.opensBatch()) {
        openPicture(start.files.constFirst());
        return;
    }
    // Each file goes to the batch window in command-line order.
    TFormPDF* batch = openBatchWindow();
    for (const QString& file : start.files)
        batch->addFile(file);
}

} // namespace scrivo
