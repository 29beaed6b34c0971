// "Save as Searchable PDF...": the recognised picture with the engine's words
// as invisible text. What the engine needs for it lives from the end of a
// successful run until the next run starts or Clear.
#include "app/ui/appform.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/engine.h"
#include "ocr/core/searchablepdf.h"
#include "text/ui/commandfeedback.h"
#include "text/ui/savedialogs.h"

#include <QAction>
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
}

void TAppForm::setSearchablePdfAvailable(bool available)
{
    for (QAction* item : std::as_const(m_searchablePdfItems))
        item->setEnabled(available);
}

void TAppForm::dropSearchablePdf()
{
    setSearchablePdfAvailable(false);
    m_searchablePdf.reset();
    m_searchablePdfError.clear();
    m_batchSearchablePages.clear();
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
    if (!m_searchablePdf && !(m_engine && m_engine->HasRecognisedPage()))
        return;
    const QString path = askSaveFileName(this, SaveDialogKind::SearchablePdf);
    if (path.isEmpty())
        return;
    {
        const BusyCursor busy;
        // The page is laid out at the first save; later saves reuse it.
        if (!m_searchablePdf) {
            auto pdf =
                std::make_unique<SearchablePdf>(m_context->trainedDataFolder, m_context->titleText);
            pdf->addPage(*m_engine, m_engineInputImage);
            m_searchablePdf = std::move(pdf);
        }
        m_searchablePdf->save(path);
    }
    setStatusText(TranslateText(
        QStringLiteral("Searchable PDF saved. Its hidden text is the text as recognised; "
                       "corrections made in the editor are not in it.")));
    playDefaultSound();
}

} // namespace scrivo
