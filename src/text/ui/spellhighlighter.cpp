// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/spellhighlighter.h"

#include "text/core/personalwords.h"
#include "text/core/spellchecker.h"
#include "text/ui/editorbytes.h"
#include "text/ui/workermailbox.h"

#include <QColor>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace scrivo
{
namespace
{

// Lines per background batch: small enough that an edit rarely makes one
// useless, large enough that a 100-page text is done in a few dozen.
constexpr long kBatchLines = 200;
// The pause in typing after which the edited lines are checked, so that a
// word is not underlined while it is still being typed.
constexpr int kTypingPauseMs = 300;

int utf8Length(QStringView text)
{
    // Editor positions here are UTF-8 byte offsets, so lengths of QString pieces are converted.
    // For example, "é" is one QChar but two bytes.
    return int(text.toUtf8().size());
}

} // namespace

// A batch records m_generation and m_editSerial as they were when it was sent, so applyBatch can
// detect a dictionary change or an edit since then. from and to cover whole lines.
struct SpellHighlighter::Batch {
    quint64 generation = 0;
    quint64 editSerial = 0;
    long from = 0;
    long to = 0;
    std::vector<std::pair<long, long>> misspelt; // editor positions, start and length
};

namespace
{

// The misspelt words of the lines in bytes (UTF-8, from editor position
// from on), as editor ranges.
std::vector<std::pair<long, long>> misspeltRanges(const SpellChecker& checker,
                                                  const QByteArray& bytes, long from)
{
    // Lines are split on '\n' only, so a '\r' stays at the end of its line; that does not shift
    // any offsets. Word spans come in QChar units and are converted to bytes against the line's
    // start.
    std::vector<std::pair<long, long>> ranges;
    long lineStart = from;
    for (const QByteArray& lineBytes : bytes.split('\n')) {
        const QString line = QString::fromUtf8(lineBytes);
        const QStringView view(line);
        for (const WordSpan& span : checker.misspelt(line)) {
            const long start = lineStart + utf8Length(view.left(span.start));
            ranges.emplace_back(start, utf8Length(view.sliced(span.start, span.length)));
        }
        // The +1 counts the '\n' that split removed. Example: for "ab\ncd" from 100, the second
        // line starts at 100 + 2 + 1 = 103.
        lineStart += lineBytes.size() + 1;
    }
    return ranges;
}

} // namespace

// The editor is the QObject parent, so the highlighter is destroyed with it. Two indicators are
// used: a red squiggle marks misspelt words, and a hidden one marks text still to be checked.
SpellHighlighter::SpellHighlighter(QsciScintilla* editor)
    : QObject(editor), m_editor(editor), m_mailbox(std::make_unique<WorkerMailbox>(this))
{
    m_editor->SendScintilla(QsciScintilla::SCI_INDICSETSTYLE, kIndicator,
                            QsciScintilla::INDIC_SQUIGGLEPIXMAP);
    m_editor->SendScintilla(QsciScintilla::SCI_INDICSETFORE, kIndicator, QColor(Qt::red));
    m_editor->SendScintilla(QsciScintilla::SCI_INDICSETSTYLE, kPendingIndicator,
                            QsciScintilla::INDIC_HIDDEN);
    m_timer.setSingleShot(true);
    m_timer.setObjectName(QStringLiteral("SpellingTimer"));
    connect(&m_timer, &QTimer::timeout, this, &SpellHighlighter::dispatch);
    connect(m_editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int linesAdded, int, int,
                   int, int, int) { modified(position, type, text, length, linesAdded); });
}

SpellHighlighter::~SpellHighlighter() = default;

// The personal words are read at once and handed to a loaded checker, but nothing is rechecked
// here; the next load or edit applies them.
void SpellHighlighter::configure(const QStringList& dictionaryFolders,
                                 const QString& personalWordsPath)
{
    m_folders = dictionaryFolders;
    m_personalPath = personalWordsPath;
    // readPersonalWords supplies the set, and addToDictionary later writes it back to this same
    // path.
    m_personal = readPersonalWords(personalWordsPath);
    if (m_checker)
        m_checker->setPersonalWords(m_personal);
}

// Every call runs loadDictionaries, which returns early when the resolved dictionaries are
// unchanged.
void SpellHighlighter::setLanguages(const QStringList& languageNames)
{
    m_languageNames = languageNames;
    loadDictionaries();
}

void SpellHighlighter::setEnglishSpelling(const EnglishSpelling& english)
{
    m_english = english;
    // An English spelling change matters only while English is among the languages, so otherwise
    // it is just stored for later.
    if (checksEnglish())
        loadDictionaries();
}

bool SpellHighlighter::checksEnglish() const
{
    return m_languageNames.contains(QStringLiteral("English"));
}

void SpellHighlighter::loadDictionaries()
{
    QStringList missing;
    std::vector<DictionaryFiles> dictionaries =
        dictionariesFor(m_languageNames, m_folders, &missing, m_english);
    // Missing dictionaries are reported on every call, even when the rest of the load is skipped.
    if (!missing.isEmpty())
        emit dictionaryMissing(missing);
    // Nothing is reloaded when the same dictionaries are already loaded or loading. An unchanged
    // list with no checker and no load in progress, such as after an empty list, does reload.
    if (dictionaries == m_dictionaries && (m_checker || m_loading))
        return;
    m_dictionaries = std::move(dictionaries);
    // Bumping the generation makes any load or batch still running stale; checkerLoaded and
    // applyBatch drop their results.
    ++m_generation;
    m_checker.reset();
    clearUnderlines(0, m_editor->length());
    // An empty dictionary list leaves no checker, so no underlines appear and dispatch does
    // nothing.
    m_loading = !m_dictionaries.empty();
    if (!m_loading)
        return;
    const quint64 generation = m_generation;
    m_mailbox->run(
        [dictionaries = m_dictionaries, personal = m_personal, ignored = m_ignored] {
            auto checker = std::make_shared<SpellChecker>(dictionaries);
            checker->setPersonalWords(personal);
            for (const QString& word : ignored)
                checker->ignore(word);
            return checker;
        },
        [this, generation](std::shared_ptr<SpellChecker> checker) {
            checkerLoaded(generation, checker);
        });
}

void SpellHighlighter::checkerLoaded(quint64 generation,
                                     const std::shared_ptr<SpellChecker>& checker)
{
    // A checker built for an older dictionary list is discarded; the newer load replaces it.
    if (generation != m_generation)
        return;
    m_loading = false;
    m_checker = checker;
    recheckAll();
}

QStringList SpellHighlighter::dictionaryCodes() const
{
    return m_checker ? m_checker->dictionaryCodes() : QStringList();
}

void SpellHighlighter::setEnabled(bool enabled)
{
    // Disabling stops the timer and removes the underlines, but the pending marks stay, so
    // enabling again rechecks everything through recheckAll.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        recheckAll();
        return;
    }
    m_timer.stop();
    clearUnderlines(0, m_editor->length());
}

bool SpellHighlighter::isIdle() const
{
    // The highlighter counts as idle only when no load or batch is running and, while enabled and
    // loaded, no text is left pending.
    if (m_loading || m_inFlight)
        return false;
    return !m_enabled || !m_checker || nextPending() < 0;
}

QString SpellHighlighter::misspeltWordAt(long position, long* start, long* end) const
{
    // A nonzero indicator value at the position means an underline covers it. The run around it
    // gives the word's start and end, each optional.
    if (position < 0 ||
        !m_editor->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, kIndicator, position))
        return QString();
    const long from =
        m_editor->SendScintilla(QsciScintilla::SCI_INDICATORSTART, kIndicator, position);
    const long to = m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kIndicator, position);
    if (start)
        *start = from;
    if (end)
        *end = to;
    return editorText(*m_editor, from, to);
}

QStringList SpellHighlighter::suggestions(const QString& word) const
{
    // At most 8 suggestions; none until a checker has loaded.
    return m_checker ? m_checker->suggestions(word, 8) : QStringList();
}

void SpellHighlighter::addToDictionary(const QString& word)
{
    // Empty words and words already in the set are skipped, so the file is not rewritten for them.
    if (word.isEmpty() || m_personal.contains(word))
        return;
    QSet<QString> words = m_personal;
    words.insert(word);
    // The file is written before m_personal changes; recheckAll then removes underlines of the
    // word anywhere in the text.
    writePersonalWords(m_personalPath, words);
    m_personal = std::move(words);
    if (m_checker)
        m_checker->addPersonalWord(word);
    recheckAll();
}

void SpellHighlighter::ignoreAll(const QString& word)
{
    if (word.isEmpty())
        return;
    // The word is also kept in m_ignored, so a checker loaded later for other dictionaries ignores
    // it too.
    m_ignored.insert(word);
    if (m_checker)
        m_checker->ignore(word);
    recheckAll();
}

bool SpellHighlighter::hasUnderlines() const
{
    // An underline at position 0 answers at once. Otherwise the run of no underline starting at 0
    // is measured.
    if (m_editor->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, kIndicator, 0L) != 0)
        return true;
    // The first run without an underline ends before the text does; with no
    // underline ever set, the editor answers 0.
    const long end = m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kIndicator, 0L);
    return end > 0 && end < m_editor->length();
}

void SpellHighlighter::modified(int position, int type, const char*, int length, int)
{
    // Only insertions and deletions count; other modification notices, such as style changes, are
    // ignored.
    const bool inserted = type & QsciScintilla::SC_MOD_INSERTTEXT;
    if (!inserted && !(type & QsciScintilla::SC_MOD_DELETETEXT))
        return;
    // The serial change makes a batch still running stale, so its lines stay pending.
    ++m_editSerial;
    // A deletion marks only the line at its position; an insertion marks every line from its start
    // to its end.
    markPending(position, inserted ? position + length : position);
    // The timer is restarted on each edit, so checking waits until 300 ms after the last
    // keystroke.
    if (m_enabled && m_checker)
        m_timer.start(kTypingPauseMs);
}

// Whole lines: a word can be split or joined by an edit anywhere in it.
void SpellHighlighter::markPending(long from, long to)
{
    const long firstLine = m_editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, from);
    const long lastLine = m_editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, to);
    const long start = m_editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine);
    const long end = m_editor->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, lastLine);
    // An empty line has no words to check, so nothing is marked for it.
    if (end <= start)
        return;
    m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kPendingIndicator);
    m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORVALUE, 1);
    m_editor->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, start, end - start);
}

void SpellHighlighter::recheckAll()
{
    markPending(0, m_editor->length());
    // A zero timeout runs dispatch from the event loop, after the current call returns.
    if (m_enabled && m_checker)
        m_timer.start(0);
}

void SpellHighlighter::clearUnderlines(long from, long to)
{
    m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kIndicator);
    // The current indicator is set first, because the clear applies to whichever indicator is
    // current.
    m_editor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, from, to - from);
}

// The first position still to be checked, on screen first; -1 when none.
long SpellHighlighter::nextPending() const
{
    const long length = m_editor->length();
    // If the position is pending it is returned. Otherwise the end of its unmarked run is the
    // start of the next pending run; a run that reaches the text's end means nothing follows, so
    // -1.
    const auto pendingFrom = [this, length](long position) -> long {
        if (position >= length)
            return -1;
        if (m_editor->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, kPendingIndicator,
                                    position))
            return position;
        const long next =
            m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kPendingIndicator, position);
        return next > position && next < length ? next : -1;
    };
    const long lines = m_editor->lines();
    const long firstLine =
        m_editor->SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE,
                                m_editor->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE));
    // The last line is capped at the document's last line for a short text.
    const long lastLine = std::min(
        lines - 1, firstLine + long(m_editor->SendScintilla(QsciScintilla::SCI_LINESONSCREEN)));
    const long screenEnd = m_editor->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, lastLine);
    const long onScreen =
        pendingFrom(m_editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine));
    // Pending text found after the screen's end does not count as on screen; the search then
    // starts again from the text's beginning.
    if (onScreen >= 0 && onScreen <= screenEnd)
        return onScreen;
    return pendingFrom(0);
}

void SpellHighlighter::dispatch()
{
    // Only one batch is out at a time; applyBatch restarts the timer when it returns.
    if (!m_enabled || !m_checker || m_inFlight)
        return;
    const long start = nextPending();
    // With nothing pending, checked tells listeners the whole text has been checked.
    if (start < 0) {
        emit checked();
        return;
    }
    const long runEnd =
        m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kPendingIndicator, start);
    const long firstLine = m_editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start);
    const long lastLine =
        std::min(long(m_editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, runEnd)),
                 firstLine + kBatchLines - 1);
    Batch batch;
    batch.generation = m_generation;
    batch.editSerial = m_editSerial;
    batch.from = m_editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine);
    batch.to = nextLineStart(*m_editor, lastLine);
    m_inFlight = true;
    m_mailbox->run(
        [checker = m_checker, bytes = editorBytes(*m_editor, batch.from, batch.to),
         batch]() mutable {
            batch.misspelt = misspeltRanges(*checker, bytes, batch.from);
            return batch;
        },
        [this](Batch done) { applyBatch(done); });
}

void SpellHighlighter::applyBatch(const Batch& batch)
{
    // The flag is cleared before the staleness check, so even a stale batch lets the next one be
    // sent.
    m_inFlight = false;
    // An edit while the batch was away may have moved its lines: the lines
    // stay pending and are checked again.
    if (batch.generation == m_generation && batch.editSerial == m_editSerial) {
        // Pending marks are removed only for a batch whose range still matches the text.
        m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kPendingIndicator);
        m_editor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, batch.from,
                                batch.to - batch.from);
        clearUnderlines(batch.from, batch.to);
        // clearUnderlines left kIndicator current, so these fills draw underlines, not pending
        // marks.
        m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORVALUE, 1);
        for (const auto& [start, length] : batch.misspelt)
            m_editor->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, start, length);
    }
    // The zero timeout sends the next batch or, when nothing is left, lets dispatch emit checked.
    if (m_enabled && m_checker)
        m_timer.start(0);
}

} // namespace scrivo
