// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed over on the command line ("Open With" in a file manager).
#include "app/core/startfiles.h"
#include "app/ui/appform.h"
#include "batch/ui/pdfform.h"
#include "common/core/translation.h"

#include <QMessageBox>

namespace scrivo
{

void TAppForm::openStartFiles(const QStringList& arguments)
{
    const StartFiles start = startFilesFromArguments(arguments);
    if (!start.refused.isEmpty())
        QMessageBox::warning(
            this, TranslateText(QStringLiteral("WARNING")),
            FormatText(TranslateText(QStringLiteral(
                           "Scrivo opens the files named when it starts and takes no options. "
                           "Not a file: %s")),
                       {start.refused.join(QStringLiteral(", "))}));
    if (start.files.isEmpty())
        return;
    if (!start.opensBatch()) {
        openPicture(start.files.constFirst());
        return;
    }
    TFormPDF* batch = openBatchWindow();
    for (const QString& file : start.files)
        batch->addFile(file);
}

} // namespace scrivo
