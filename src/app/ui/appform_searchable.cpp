// SPDX-License-Identifier: GPL-3.0-or-later
// "Save as Searchable PDF...": the recognised picture with the engine's words
// as invisible text. The run's page and its text layer live from the end of
// a successful run until the next run starts or Clear.
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/textworkspace.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/searchabledocument.h"
#include "ocr/core/searchablepdf.h"
#include "text/ui/commandfeedback.h"
#include "text/ui/savedialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace scrivo
{

// The item sits before `before` in menu, or at the menu's end without one.
void TAppForm::addSearchablePdfItem(QMenu* menu, const QString& name, QAction* before)
{
    QAction* item = addItem(menu, name, TranslateText(QStringLiteral("Save as Searchable PDF...")),
                            QStringLiteral("pdf48"));
    if (before) {
        menu->removeAction(item);
        menu->insertAction(before, item);
    }
    item->setEnabled(false);
    connect(item, &QAction::triggered, this, &TAppForm::SaveasSearchablePDF1Click);
    m_searchablePdfItems.append(item);
    addLayoutItems(menu, name.right(1), before);
}

void TAppForm::setSearchablePdfAvailable(bool available)
{
    for (QAction* item : std::as_const(m_searchablePdfItems))
        item->setEnabled(available);
    refreshLayoutItems();
}

void TAppForm::dropSearchablePdf()
{
    setSearchablePdfAvailable(false);
    m_searchablePdf.reset();
    m_searchablePdfError.clear();
    dropLayouts();
    m_batchSearchablePages.clear();
    m_runSearchablePages.clear();
}

// The run's picture (the region, when one was chosen; an untouched JPEG
// file's own bytes) goes in without loss under its invisible text.
void TAppForm::saveRunSearchablePdf(const QString& path)
{
    const BusyCursor busy;
    if (m_runSearchablePages.constFirst().textLayer.isEmpty())
        throw ScrivoError(
            TranslateText(QStringLiteral("The recognised page could not be added to the PDF.")));
    writeSearchablePdf(path, m_runSearchablePages, m_text->documentTitle());
}

void TAppForm::offerBatchSearchablePdf()
{
    setSearchablePdfAvailable((m_searchablePdf && m_searchablePdf->pageCount() > 0) ||
                              !m_searchablePdfError.isEmpty() || !m_batchSearchablePages.isEmpty());
}

void TAppForm::SaveasSearchablePDF1Click()
{
    if (!m_batchSearchablePages.isEmpty()) {
        const QString path = askSaveFileName(this, SaveDialogKind::SearchablePdf);
        if (!path.isEmpty())
            saveBatchSearchablePdf(path);
        return;
    }
    if (!m_searchablePdfError.isEmpty())
        throw ScrivoError(m_searchablePdfError);
    if (!m_searchablePdf && m_runSearchablePages.isEmpty())
        return;
    const QString path =
        askSaveFileName(this, SaveDialogKind::SearchablePdf, m_text->saveSuggestion());
    if (path.isEmpty())
        return;
    if (m_searchablePdf) {
        const BusyCursor busy;
        m_searchablePdf->save(path);
    } else {
        saveRunSearchablePdf(path);
    }
    m_context->setSettingsValue(settings::kInitialDir, QFileInfo(path).absolutePath());
    setStatusText(TranslateText(
        QStringLiteral("Searchable PDF saved. Its hidden text is the text as recognised; "
                       "corrections made in the editor are not in it.")));
    playDefaultSound();
}

} // namespace scrivo
