// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ui/scandialog.h"

#include "common/core/translation.h"
#include "scan/core/scanner.h"
#include "scan/ui/scanoptioneditor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace scrivo
{
namespace
{

// The common options in their fixed order, then the rest in device order.
QList<const ScanOption*> commonFirst(const ScanOptions& options)
{
    // Walks commonOptionNames in its order and keeps only the names the device has, so a device
    // without "source" simply has one entry fewer. The pointers point into options and live only
    // as long as that list does, unchanged.
    QList<const ScanOption*> common;
    for (const QString& name : commonOptionNames()) {
        if (const ScanOption* o = findOption(options, name))
            common.append(o);
    }
    return common;
}

bool sameShapes(const ScanOptions& a, const ScanOptions& b)
{
    // The four-iterator std::equal is false when the lengths differ, so an added or removed option
    // also counts as a new shape.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), sameShape);
}

} // namespace

// The options are copied into m_options. Any later change reaches the dialog only through the
// scanner's optionsChanged signal.
ScanDialog::ScanDialog(Scanner& scanner, const QString& title, const ScanOptions& options,
                       QWidget* parent)
    : QDialog(parent), m_scanner(scanner), m_options(options)
{
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(title);
    setModal(true);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelScanStatus"));
    m_status->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBarScan"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_scanButton = new QPushButton(TranslateText(QStringLiteral("Scan")), this);
    m_scanButton->setObjectName(QStringLiteral("ButtonDialogScan"));
    // As the default button, Scan is pressed by Enter.
    m_scanButton->setDefault(true);
    m_cancelButton = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    m_cancelButton->setObjectName(QStringLiteral("ButtonDialogCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_scanButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // Each connection has this dialog as its context, so Qt drops it when the dialog is destroyed,
    // even though the scanner outlives it.
    connect(m_scanButton, &QPushButton::clicked, this, &ScanDialog::scanClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &ScanDialog::cancelClicked);
    connect(&m_scanner, &Scanner::optionsChanged, this, &ScanDialog::optionsChanged);
    connect(&m_scanner, &Scanner::scanProgress, this, &ScanDialog::scanProgress);
    connect(&m_scanner, &Scanner::scanFinished, this, &ScanDialog::scanFinished);
    connect(&m_scanner, &Scanner::pageScanned, this, &ScanDialog::pageArrived);

    // This must come after m_scroll is created, because buildForm hands its page to the scroll
    // area.
    buildForm();
    resize(560, 600);
}

void ScanDialog::buildForm()
{
    // The old editors die with the old page, so their map entries must go.
    m_editors.clear();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* commonForm = new QFormLayout;
    column->addLayout(commonForm);
    const QList<const ScanOption*> common = commonFirst(m_options);
    for (const ScanOption* o : common)
        addEditor(commonForm, *o);

    QString group;
    QFormLayout* groupForm = nullptr;
    for (const ScanOption& o : m_options) {
        // This skips the common options already placed above, and also the read-only and array
        // options, for which createOptionEditor would return null anyway.
        if (commonOptionNames().contains(o.name) || !o.settable || o.valueCount != 1)
            continue;
        // A new box starts whenever the group title differs from the previous option's. A group
        // that other options interrupt in device order therefore shows as two boxes with the same
        // title.
        if (!groupForm || o.group != group) {
            group = o.group;
            auto* box = new QGroupBox(group, page);
            groupForm = new QFormLayout(box);
            column->addWidget(box);
        }
        addEditor(groupForm, o);
    }
    column->addStretch(1);
    m_scroll->setWidget(page); // deletes the previous page
}

void ScanDialog::addEditor(QFormLayout* form, const ScanOption& option)
{
    QWidget* editor = createOptionEditor(
        option, form->parentWidget(),
        [this](const ScanOption& o, const QVariant& value) { commit(o, value); });
    if (!editor)
        return;
    // Editors are keyed by option name so that optionsChanged can find them again. A repeated name
    // would replace the earlier entry.
    m_editors.insert(option.name, editor);
    // A check box or button shows its own title, so it takes the whole row without a label.
    if (option.kind == ScanOption::Kind::Bool || option.kind == ScanOption::Kind::Button)
        form->addRow(editor);
    else
        form->addRow(option.title + u':', editor);
}

void ScanDialog::commit(const ScanOption& option, const QVariant& value)
{
    // Clearing the status first means any message that appears belongs to this change. The
    // device's answer comes back through optionsChanged.
    m_status->clear();
    m_scanner.setOption(option, value);
}

void ScanDialog::optionsChanged(const ScanOptions& options, const QString& reason)
{
    if (!reason.isEmpty())
        m_status->setText(TranslateText(reason));
    // An empty list carries only a reason, and the form stays as it is.
    if (options.isEmpty())
        return;
    // This is computed before m_options is replaced, since the comparison needs the old list.
    const bool rebuild = !sameShapes(options, m_options);
    m_options = options;
    if (rebuild) {
        buildForm();
        return;
    }
    // showOptionValue blocks the editor's signals, so showing the device's value does not send it
    // back as a new commit.
    for (const ScanOption& o : m_options) {
        if (QWidget* editor = m_editors.value(o.name))
            showOptionValue(editor, o);
    }
}

void ScanDialog::scanClicked()
{
    // This guard stops a second start, for example from Enter pressed while a scan runs.
    if (m_scanning)
        return;
    // Emitted before the scan starts, with the values as they stand at the press.
    emit scanStarted(rememberedValues(m_options));
    m_status->clear();
    setScanning(true);
    m_pagesScanned = 0;
    // With a folder callback, each press asks it for a fresh folder.
    if (m_newFolder)
        m_scanner.startScanOfAllPages(m_newFolder());
    else
        m_scanner.startScan();
}

void ScanDialog::pageArrived(const QString& path)
{
    // Pages that arrive after a cancel or a finished scan are ignored.
    if (!m_scanning)
        return;
    ++m_pagesScanned;
    m_status->setText(FormatText(TranslateText(QStringLiteral("Pages scanned: %s")),
                                 {QString::number(m_pagesScanned)}));
    emit pageScanned(path);
}

void ScanDialog::cancelClicked()
{
    if (m_scanning)
        m_scanner.cancelScan();
    else
        reject();
}

void ScanDialog::reject()
{
    if (m_scanning)
        m_scanner.cancelScan();
    QDialog::reject();
}

void ScanDialog::scanProgress(int percent)
{
    if (!m_scanning)
        return;
    // A page of unknown length shows a busy bar.
    m_progress->setRange(0, percent < 0 ? 0 : 100);
    m_progress->setValue(std::max(percent, 0));
}

void ScanDialog::scanFinished(const ScanResult& result)
{
    if (!m_scanning)
        return;
    // This re-enables Scan and the options before the result is handled, so a failed or cancelled
    // scan leaves the dialog ready for another try.
    setScanning(false);
    switch (result.outcome) {
    case ScanResult::Outcome::Picture:
        // When reading all pages, the pages already went out through pageScanned, so the picture
        // is not sent. The dialog closes in both cases.
        if (!m_newFolder)
            emit pictureScanned(result.picture);
        accept();
        break;
    case ScanResult::Outcome::Failed: {
        const QString message = failureMessage(result);
        m_status->setText(message);
        emit scanFailed(message);
        break;
    }
    case ScanResult::Outcome::Cancelled:
        // Cancelled leaves the dialog open, with no message.
        break;
    }
}

// The pages that arrived before a jam stay where they went.
QString ScanDialog::failureMessage(const ScanResult& result) const
{
    QString message = FormatText(TranslateText(QStringLiteral("Scanning failed: %s")),
                                 {TranslateText(result.reason)});
    // The count is added only when reading all pages and at least one page was kept.
    if (m_newFolder && result.pages > 0)
        message += u' ' + FormatText(TranslateText(QStringLiteral(
                                         "Pages scanned before the failure are kept: %s.")),
                                     {QString::number(result.pages)});
    return message;
}

void ScanDialog::setScanning(bool scanning)
{
    // Disabling the scroll area locks every option editor during a scan.
    m_scanning = scanning;
    m_scanButton->setEnabled(!scanning);
    m_scroll->setEnabled(!scanning);
    // The bar is reset to a determinate 0..100 on both start and end, so a busy bar from the last
    // page does not linger.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
}

} // namespace scrivo
