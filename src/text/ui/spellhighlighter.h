// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/core/spellinglanguages.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

class QsciScintilla;

namespace scrivo
{

class SpellChecker;
class WorkerMailbox;

// Underlines the misspelt words of an editor. Edited lines are marked with a
// hidden indicator that moves with the text; a timer hands the marked lines,
// those on screen first, to a worker of Qt's global pool in batches, and the
// underlines of a batch are applied only when no edit came in meanwhile (the
// batch is then simply checked again). A keystroke costs a few editor calls;
// the dictionaries are loaded on the worker too.
class SpellHighlighter : public QObject
{
    Q_OBJECT
public:
    // Container indicators of the editor: the underline and the lines still
    // to be checked.
    static constexpr int kIndicator = 20;
    static constexpr int kPendingIndicator = 21;

    explicit SpellHighlighter(QsciScintilla* editor);
    ~SpellHighlighter() override;

    // The dictionaries' folders, the personal word list's file (read here).
    void configure(const QStringList& dictionaryFolders, const QString& personalWordsPath);
    // The recognition languages (the catalogue's English names) whose
    // dictionaries check the text. Tells the packages of languages without
    // an installed dictionary through dictionaryMissing.
    void setLanguages(const QStringList& languageNames);
    // Which English checks the text (both variants until told otherwise).
    void setEnglishSpelling(const EnglishSpelling& english);
    EnglishSpelling englishSpelling() const { return m_english; }
    // Whether English is among the languages.
    bool checksEnglish() const;
    QStringList dictionaryCodes() const;
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // No dictionary is loading and no line waits to be checked.
    bool isIdle() const;

    // The underlined word at an editor position (empty when none), with its
    // range in editor positions.
    QString misspeltWordAt(long position, long* start = nullptr, long* end = nullptr) const;
    QStringList suggestions(const QString& word) const;
    // Stores the word in the personal list (throws ScrivoError when the list
    // cannot be written; the word is then not taken) and checks again.
    void addToDictionary(const QString& word);
    // Takes the word as correct for the rest of the session, in this text
    // and in every text that replaces it (the next run's too).
    void ignoreAll(const QString& word);
    // Whether any word is underlined now.
    bool hasUnderlines() const;

signals:
    void dictionaryMissing(const QStringList& packages);
    // Every line has been checked.
    void checked();

private:
    struct Batch;
    void loadDictionaries();
    void modified(int position, int type, const char* text, int length, int linesAdded);
    void markPending(long from, long to);
    void recheckAll();
    void dispatch();
    long nextPending() const;
    void applyBatch(const Batch& batch);
    void checkerLoaded(quint64 generation, const std::shared_ptr<SpellChecker>& checker);
    void clearUnderlines(long from, long to);

    QsciScintilla* m_editor;
    QStringList m_folders;
    QString m_personalPath;
    QSet<QString> m_personal;
    QSet<QString> m_ignored;
    QStringList m_languageNames;
    EnglishSpelling m_english;
    std::vector<DictionaryFiles> m_dictionaries;
    std::shared_ptr<SpellChecker> m_checker;
    quint64 m_generation = 0;
    quint64 m_editSerial = 0;
    bool m_loading = false;
    bool m_inFlight = false;
    bool m_enabled = true;
    QTimer m_timer;
    std::unique_ptr<WorkerMailbox> m_mailbox;
};

} // namespace scrivo
