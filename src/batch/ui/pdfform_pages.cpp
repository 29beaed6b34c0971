// SPDX-License-Identifier: GPL-3.0-or-later
// The pages a PDF row reads: its range in the list's third column.
#include "batch/core/pagerange.h"
#include "batch/ui/pdfform.h"
#include "common/core/translation.h"

#include <QMessageBox>
#include <QTableWidget>

namespace scrivo
{
namespace
{

// Index 2, the third column; pageRangeEdited ignores edits to any other column.
constexpr int kRangeColumn = 2;
// The range cell keeps the PDF's page count and the range last accepted.
constexpr int kPageCountRole = Qt::UserRole + 2;
constexpr int kAcceptedRangeRole = Qt::UserRole + 3;

} // namespace

// The page count is stored on every range cell for parsing; a non-PDF row, or a PDF whose count is
// zero or less (one that gave no count), gets a read-only cell, which setPageRange then refuses,
// so its accepted range stays empty and means every page.
QTableWidgetItem* TFormPDF::pageRangeItem(int pages, bool pdf) const
{
    auto* item = new QTableWidgetItem;
    item->setData(kPageCountRole, pages);
    if (!pdf || pages <= 0) {
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    }
    item->setToolTip(TranslateText(QStringLiteral("Pages to read, for example 1-3, 7. "
                                                  "Empty: every page.")));
    return item;
}

void TFormPDF::pageRangeEdited(QTableWidgetItem* item)
{
    // m_settingPageRange is set while setPageRange writes the cell itself, so that write is not
    // taken as a new edit and parsed again.
    if (m_settingPageRange || item->column() != kRangeColumn)
        return;
    setPageRange(item->row(), item->text());
}

bool TFormPDF::setPageRange(int row, const QString& text)
{
    QTableWidgetItem* item = ListView1->item(row, kRangeColumn);
    if (!item || !(item->flags() & Qt::ItemIsEditable))
        return false;
    // The text is checked against the stored page count; a valid text is kept trimmed, an invalid
    // one gives way to the last accepted range, so with "1-3" accepted and "x" typed the cell
    // shows "1-3" again.
    const PageSelection selection = parsePageRange(text, item->data(kPageCountRole).toInt());
    const QString kept =
        selection.valid() ? text.trimmed() : item->data(kAcceptedRangeRole).toString();
    m_settingPageRange = true;
    item->setText(kept);
    item->setData(kAcceptedRangeRole, kept);
    m_settingPageRange = false;
    if (selection.valid())
        return true;
    // After the editor has let go of the cell.
    const QString message = FormatText(
        TranslateText(QStringLiteral("The page range cannot be used: %s")), {selection.error});
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            QMessageBox::warning(this, TranslateText(QStringLiteral("WARNING")), message);
        },
        Qt::QueuedConnection);
    // The refusal is returned at once, before the queued message appears.
    return false;
}

QString TFormPDF::pageRange(int row) const
{
    const QTableWidgetItem* item = ListView1->item(row, kRangeColumn);
    // The accepted range is returned, not the cell's text; a row without a range cell gives empty,
    // every page.
    return item ? item->data(kAcceptedRangeRole).toString() : QString();
}

QStringList TFormPDF::listedPageRanges() const
{
    QStringList ranges;
    // One entry per row in row order, so the n-th range belongs to the n-th listed row.
    for (int row = 0; row < ListView1->rowCount(); ++row)
        ranges << pageRange(row);
    return ranges;
}

} // namespace scrivo
