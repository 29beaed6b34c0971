// SPDX-License-Identifier: GPL-3.0-or-later
// "Save as Searchable PDF...": the recognised picture with the engine's words
// as invisible text. "Save as hOCR..." and "Save as ALTO XML...": the
// recognised words with their places, written by the engine's own renderers
// on the run's workers (a single run's page or a batch's pages) and handed
// over at the run's end.
#include "app/ui/rundocuments.h"

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/menuitems.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/correctedlayer.h"
#include "ocr/core/searchablepdf.h"
#include "text/ui/commandfeedback.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace scrivo
{
namespace
{

// What a save carried of the editor's corrections: words typed where no
// recognised word is near are named, pages whose words did not match are
// counted.
QString carriedNote(const WordCorrections& corrections, int pagesAsRecognised)
{
    // Each part of the note begins with a space so it can be appended straight after a "saved"
    // sentence. For example, 10 unplaced words name the first eight, add " ..." and give the count
    // 10.
    QString note;
    if (!corrections.unplaced.isEmpty()) {
        // Caps the words named in the status line at eight; the full count is still reported.
        constexpr qsizetype kNamed = 8;
        QString named = corrections.unplaced.mid(0, kNamed).join(u' ');
        if (corrections.unplaced.size() > kNamed)
            named += QStringLiteral(" ...");
        note += u' ' + FormatText(TranslateText(QStringLiteral(
                                      "Words typed away from the recognised words could not be "
                                      "placed and are not in it (%s): %s")),
                                  {QString::number(corrections.unplaced.size()), named});
    }
    // pagesAsRecognised comes from the save itself: the pages whose recognised words could not be
    // lined up with the edits and were written unchanged.
    if (pagesAsRecognised > 0)
        note += u' ' + FormatText(TranslateText(QStringLiteral(
                                      "Pages whose words did not match the recognised text, "
                                      "kept as recognised: %s.")),
                                  {QString::number(pagesAsRecognised)});
    return note;
}

// `corrected` is true when corrections() found edits that differ from the recognised text.
QString savedDocumentNote(bool corrected)
{
    return corrected
               ? TranslateText(QStringLiteral(
                     "Searchable PDF saved. Its hidden text holds the corrections made in the "
                     "editor."))
               : TranslateText(QStringLiteral(
                     "Searchable PDF saved. Its hidden text is the text as recognised."));
}

// The stand-in document of the recognised pictures keeps its text as read.
QString uncorrectedDocumentNote()
{
    // Used when the batch's ready-made PDF is saved while the editor holds edits: that document is
    // written as it is, so the edits cannot reach it.
    return TranslateText(
        QStringLiteral("Searchable PDF saved. Its hidden text is the text as recognised; "
                       "corrections made in the editor are not in it."));
}

// Same wording rule as the searchable PDF note, for the hOCR and ALTO saves.
QString savedLayoutNote(bool corrected)
{
    return corrected
               ? TranslateText(
                     QStringLiteral("Layout saved. It holds the corrections made in the editor."))
               : TranslateText(QStringLiteral("Layout saved. It holds the text as recognised."));
}

// After a batch the window names no source file: the batch's first file
// names the document, as a single run's source does.
SaveSuggestion batchSaveSuggestion(SaveSuggestion suggestion, const QList<SearchablePdfPage>& pages)
{
    // Only fills in a missing base name. The first page's source PDF names it when the page came
    // from a PDF, otherwise its picture file. completeBaseName drops only the last suffix, so
    // "scan.page.png" gives "scan.page".
    if (suggestion.baseName.isEmpty() && !pages.isEmpty()) {
        const SearchablePdfPage& first = pages.constFirst();
        suggestion.baseName =
            QFileInfo(first.fromPdf() ? first.sourcePdf : first.pictureFile).completeBaseName();
    }
    return suggestion;
}

} // namespace

// Parented to the window, so Qt deletes it together with the window.
RunDocuments::RunDocuments(AppContext& context, QWidget* window, Hooks hooks)
    : QObject(window), m_context(context), m_window(window), m_hooks(std::move(hooks))
{
}

RunDocuments::~RunDocuments() = default;

// Moves the item ahead of `before` when one is given; otherwise it stays where addNamedItem placed
// it. Every item starts disabled until a run leaves documents.
void RunDocuments::insertItem(QMenu* menu, QAction* item, QAction* before)
{
    if (before) {
        menu->removeAction(item);
        menu->insertAction(before, item);
    }
    item->setEnabled(false);
}

// The last character of `name` becomes the suffix of the layout items' names, so each menu's items
// get distinct names.
void RunDocuments::addItems(QMenu* menu, const QString& name, QAction* before)
{
    QAction* item =
        addNamedItem(menu, name, TranslateText(QStringLiteral("Save as Searchable PDF...")),
                     QStringLiteral("pdf48"));
    insertItem(menu, item, before);
    connect(item, &QAction::triggered, this, &RunDocuments::saveSearchablePdf);
    m_searchablePdfItems.append(item);
    addLayoutItems(menu, name.right(1), before);
}

// Both layout items share one slot, saveLayout, which is told the format by the captured value.
void RunDocuments::addLayoutItems(QMenu* menu, const QString& number, QAction* before)
{
    const auto add = [&](const QString& name, const QString& caption, LayoutFormat format) {
        QAction* item = addNamedItem(menu, name + number, caption, QStringLiteral("text"));
        insertItem(menu, item, before);
        connect(item, &QAction::triggered, this, [this, format] { saveLayout(format); });
        m_layoutItems.append(item);
    };
    add(QStringLiteral("SaveashOCR"), TranslateText(QStringLiteral("Save as hOCR...")),
        LayoutFormat::Hocr);
    add(QStringLiteral("SaveasALTO"), TranslateText(QStringLiteral("Save as ALTO XML...")),
        LayoutFormat::Alto);
}

// Also refreshes the layout items, so one call brings every save item up to date.
void RunDocuments::setSearchablePdfAvailable(bool available)
{
    for (QAction* item : std::as_const(m_searchablePdfItems))
        item->setEnabled(available);
    refreshLayoutItems();
}

// Forgets everything the last run left. The layout items are refreshed after the layouts are
// emptied, so they end disabled unless an error is still held (none is after the reset).
void RunDocuments::drop()
{
    setSearchablePdfAvailable(false);
    m_searchablePdf.reset();
    m_searchablePdfError.clear();
    m_layouts = LayoutDocuments();
    refreshLayoutItems();
    m_batchPages.clear();
    m_runPages.clear();
    m_recognisedText.clear();
}

// A single run leaves its pages and layouts for saving. The recognised text is kept as the
// baseline that corrections() compares the editor's text against.
void RunDocuments::takeRun(RunOutcome& outcome)
{
    m_recognisedText = outcome.text;
    m_layouts = std::move(outcome.layouts);
    m_runPages = std::move(outcome.searchablePages);
}

// The searchable PDF items are enabled when any one of three holds: a non-empty ready-made PDF, a
// stored error, or pages to write. The error counts because saving must be able to show it.
void RunDocuments::takeBatch(RunOutcome& outcome)
{
    // A batch that went on after STOP adds its text after the earlier parts'.
    m_recognisedText = outcome.wholeText;
    m_searchablePdf = std::move(outcome.searchablePdf);
    m_searchablePdfError = outcome.searchablePdfError;
    m_layouts = std::move(outcome.layouts);
    m_batchPages = std::move(outcome.searchablePages);
    setSearchablePdfAvailable((m_searchablePdf && m_searchablePdf->pageCount() > 0) ||
                              !m_searchablePdfError.isEmpty() || !m_batchPages.isEmpty());
}

// Nothing can be saved while a run is under way. A stored error alone still makes the items
// available, so that saveLayout can report it.
bool RunDocuments::layoutAvailable() const
{
    if (m_hooks.running())
        return false;
    return m_layouts.document(LayoutFormat::Hocr) || m_layouts.document(LayoutFormat::Alto) ||
           !m_layouts.error().isEmpty();
}

void RunDocuments::refreshLayoutItems()
{
    const bool available = layoutAvailable();
    for (QAction* item : std::as_const(m_layoutItems))
        item->setEnabled(available);
}

// One layout format may exist while the other does not; asking for the missing one raises the
// stored error.
void RunDocuments::saveLayout(LayoutFormat format)
{
    if (!layoutAvailable())
        return;
    LayoutDocument* document = m_layouts.document(format);
    if (!document)
        throw ScrivoError(m_layouts.error());
    const QString path = askSaveFileName(
        m_window, format == LayoutFormat::Hocr ? SaveDialogKind::Hocr : SaveDialogKind::Alto,
        m_hooks.saveSuggestion());
    if (path.isEmpty())
        return;
    // Corrections are computed once, before the busy cursor. The cursor hands each page's
    // recognised words their corrected replacements in page order, and save returns how many pages
    // stayed as recognised.
    const std::optional<WordCorrections> edits = corrections();
    int pagesAsRecognised = 0;
    {
        const BusyCursor busy;
        if (edits) {
            CorrectionCursor cursor(*edits);
            pagesAsRecognised = document->save(
                path, [&cursor](const QStringList& words) { return cursor.take(words); });
        } else {
            document->save(path);
        }
    }
    m_hooks.showStatus(edits ? savedLayoutNote(true) + carriedNote(*edits, pagesAsRecognised)
                             : savedLayoutNote(false));
    playDefaultSound();
}

// Without an editorText hook the edited text equals the recognised text, so no corrections apply.
// Word alignment that changes nothing and leaves nothing unplaced also counts as no corrections.
std::optional<WordCorrections> RunDocuments::corrections() const
{
    const QString edited = m_hooks.editorText ? m_hooks.editorText() : m_recognisedText;
    if (edited == m_recognisedText)
        return std::nullopt;
    WordCorrections result = alignWords(m_recognisedText, edited);
    if (!result.changed() && result.unplaced.isEmpty())
        return std::nullopt;
    return result;
}

// The note is always set through `note`, even when there are no edits and the pages come back
// unchanged.
QList<SearchablePdfPage> RunDocuments::correctedPages(const QList<SearchablePdfPage>& pages,
                                                      QString& note) const
{
    const std::optional<WordCorrections> edits = corrections();
    note = savedDocumentNote(bool(edits));
    if (!edits)
        return pages;
    CorrectionCursor cursor(*edits);
    const PageWordCorrector corrector = [&cursor](const QStringList& words) {
        return cursor.take(words);
    };
    // Works on a copy, so the stored pages keep their recognised layers and a later save after
    // more edits starts again from them.
    QList<SearchablePdfPage> corrected = pages;
    int asRecognised = 0;
    for (SearchablePdfPage& page : corrected) {
        // Pages without a text layer are neither corrected nor counted as kept as recognised.
        if (page.textLayer.isEmpty())
            continue;
        if (std::optional<QByteArray> layer = correctedTextLayer(page.textLayer, corrector))
            page.textLayer = std::move(*layer);
        else
            ++asRecognised;
    }
    note += carriedNote(*edits, asRecognised);
    return corrected;
}

// The order matters: batch pages take precedence, then a stored error is raised, then a missing
// document returns silently. The ready-made PDF is saved without corrections, hence the note when
// edits exist.
void RunDocuments::saveSearchablePdf()
{
    if (!m_batchPages.isEmpty()) {
        const QString path =
            askSaveFileName(m_window, SaveDialogKind::SearchablePdf,
                            batchSaveSuggestion(m_hooks.saveSuggestion(), m_batchPages));
        if (!path.isEmpty())
            saveBatchSearchablePdf(path);
        return;
    }
    if (!m_searchablePdfError.isEmpty())
        throw ScrivoError(m_searchablePdfError);
    if (!m_searchablePdf && m_runPages.isEmpty())
        return;
    const QString path =
        askSaveFileName(m_window, SaveDialogKind::SearchablePdf, m_hooks.saveSuggestion());
    if (path.isEmpty())
        return;
    QString note;
    if (m_searchablePdf) {
        const BusyCursor busy;
        m_searchablePdf->save(path);
        note = corrections() ? uncorrectedDocumentNote() : savedDocumentNote(false);
    } else {
        note = saveRunSearchablePdf(path);
    }
    // Remembers the chosen folder as the starting directory for later dialogs.
    m_context.setSettingsValue(settings::kInitialDir, QFileInfo(path).absolutePath());
    m_hooks.showStatus(note);
    playDefaultSound();
}

// The run's picture (the region, when one was chosen; an untouched JPEG
// file's own bytes) goes in without loss under its invisible text.
QString RunDocuments::saveRunSearchablePdf(const QString& path)
{
    // Reached only with m_runPages non-empty (saveSearchablePdf returns when there is no
    // ready-made PDF and no run pages), so constFirst has a page to read.
    const BusyCursor busy;
    if (m_runPages.constFirst().textLayer.isEmpty())
        throw ScrivoError(
            TranslateText(QStringLiteral("The recognised page could not be added to the PDF.")));
    QString note;
    writeSearchablePdf(path, correctedPages(m_runPages, note), m_hooks.documentTitle());
    return note;
}

// The batch's searchable PDF keeps the user's pages; when a source PDF
// cannot be kept, the document of the recognised pictures stands in.
void RunDocuments::saveBatchSearchablePdf(const QString& path)
{
    // The user's pages are written with the corrections applied. If that fails and a ready-made
    // PDF exists, it is written to the same path under the same busy cursor.
    SearchablePdfOutcome outcome;
    QString note;
    {
        const BusyCursor busy;
        outcome = writeSearchablePdf(path, correctedPages(m_batchPages, note), m_context.titleText);
        if (!outcome.saved && m_searchablePdf)
            m_searchablePdf->save(path);
    }
    if (!outcome.saved) {
        // With no ready-made PDF to fall back on, the save fails. Any stored error is appended
        // after a blank line so both causes are shown.
        if (!m_searchablePdf) {
            // The source could be kept when it was read (no stand-in was
            // made), or the stand-in failed.
            const QString note = FormatText(
                TranslateText(QStringLiteral("The pages of %s could not be kept as they are, and "
                                             "no searchable PDF was saved: read them again to "
                                             "make one.")),
                {QDir::toNativeSeparators(outcome.unusableSource)});
            throw ScrivoError(m_searchablePdfError.isEmpty()
                                  ? note
                                  : note + QStringLiteral("\n\n") + m_searchablePdfError);
        }
        // The fallback was saved: the status names the source that could not be kept, and adds the
        // uncorrected note when there are edits.
        m_hooks.showStatus(unusableSourceNote(outcome.unusableSource) +
                           (corrections() ? u' ' + uncorrectedDocumentNote() : QString()));
        playDefaultSound();
        return;
    }
    // Reports the corrections note together with the count of pages that kept their own text.
    m_hooks.showStatus(
        note + u' ' +
        FormatText(TranslateText(QStringLiteral("Pages that kept their own text: %s.")),
                   {QString::number(outcome.pagesKeptWithOwnText)}));
    playDefaultSound();
}

} // namespace scrivo
