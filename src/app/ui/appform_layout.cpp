// SPDX-License-Identifier: GPL-3.0-or-later
// "Save as hOCR..." and "Save as ALTO XML...": the recognised words with
// their places, written by the engine's own renderers on the run's workers
// (a single run's page or a batch's pages) and handed over at the run's end.
#include "app/ui/appform.h"
#include "app/ui/textworkspace.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "text/ui/commandfeedback.h"
#include "text/ui/savedialogs.h"

#include <QAction>
#include <QMenu>

namespace scrivo
{

// The items follow the searchable PDF's item of the same menu; number tells
// the menus apart in the items' names.
void TAppForm::addLayoutItems(QMenu* menu, const QString& number, QAction* before)
{
    const auto add = [&](const QString& name, const QString& caption, LayoutFormat format) {
        QAction* item = addItem(menu, name + number, caption, QStringLiteral("text"));
        if (before) {
            menu->removeAction(item);
            menu->insertAction(before, item);
        }
        item->setEnabled(false);
        connect(item, &QAction::triggered, this, [this, format] { saveLayout(format); });
        m_layoutItems.append(item);
    };
    add(QStringLiteral("SaveashOCR"), TranslateText(QStringLiteral("Save as hOCR...")),
        LayoutFormat::Hocr);
    add(QStringLiteral("SaveasALTO"), TranslateText(QStringLiteral("Save as ALTO XML...")),
        LayoutFormat::Alto);
}

// Nothing while a run is under way: the documents are not those of the
// page the editor shows.
bool TAppForm::layoutAvailable() const
{
    if (m_runState.running())
        return false;
    return m_runLayouts.document(LayoutFormat::Hocr) || m_runLayouts.document(LayoutFormat::Alto) ||
           !m_runLayouts.error().isEmpty();
}

void TAppForm::refreshLayoutItems()
{
    const bool available = layoutAvailable();
    for (QAction* item : std::as_const(m_layoutItems))
        item->setEnabled(available);
}

void TAppForm::dropLayouts()
{
    m_runLayouts = LayoutDocuments();
    refreshLayoutItems();
}

void TAppForm::saveLayout(LayoutFormat format)
{
    if (!layoutAvailable())
        return;
    LayoutDocument* document = m_runLayouts.document(format);
    if (!document)
        throw ScrivoError(m_runLayouts.error());
    const QString path = askSaveFileName(
        this, format == LayoutFormat::Hocr ? SaveDialogKind::Hocr : SaveDialogKind::Alto,
        m_text->saveSuggestion());
    if (path.isEmpty())
        return;
    {
        const BusyCursor busy;
        document->save(path);
    }
    setStatusText(TranslateText(
        QStringLiteral("Layout saved. It holds the text as recognised; corrections made in the "
                       "editor are not in it.")));
    playDefaultSound();
}

} // namespace scrivo
