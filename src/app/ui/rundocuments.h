// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/layoutdocument.h"
#include "ocr/core/searchabledocument.h"
#include "run/core/runoutcome.h"
#include "text/core/wordalignment.h"
#include "text/ui/savedialogs.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace scrivo
{

struct AppContext;
class SearchablePdf;

// What a run or a batch leaves besides its text: the searchable PDF and the
// hOCR and ALTO XML documents, with the save items that offer them. They
// live from the end of a successful run until the next run starts or Clear.
class RunDocuments : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> showStatus;
        // The Title of the run's searchable PDF and the save dialogs' start.
        std::function<QString()> documentTitle;
        std::function<SaveSuggestion()> saveSuggestion;
        // While a run is under way the documents are not those of the page
        // the editor shows.
        std::function<bool()> running;
        // The editor's text, whose corrections the documents take when saved.
        std::function<QString()> editorText;
    };

    RunDocuments(AppContext& context, QWidget* window, Hooks hooks);
    ~RunDocuments() override;

    // "Save as Searchable PDF...", "Save as hOCR..." and "Save as ALTO
    // XML..." before `before` in menu (at its end without one); the last
    // character of name numbers the layout items alike.
    void addItems(QMenu* menu, const QString& name, QAction* before);
    void drop();
    // Takes the documents of the run of the window's picture.
    void takeRun(RunOutcome& outcome);
    bool hasRunPage() const { return !m_runPages.isEmpty(); }
    // Takes the batch's documents and offers those there are.
    void takeBatch(RunOutcome& outcome);
    void setSearchablePdfAvailable(bool available);
    void refreshLayoutItems();
    void saveSearchablePdf();

private:
    void addLayoutItems(QMenu* menu, const QString& number, QAction* before);
    void insertItem(QMenu* menu, QAction* item, QAction* before);
    bool layoutAvailable() const;
    void saveLayout(LayoutFormat format);
    // Returns the status bar's note.
    QString saveRunSearchablePdf(const QString& path);
    void saveBatchSearchablePdf(const QString& path);
    // The editor's corrections of the recognised text; none when it holds
    // the text as recognised.
    std::optional<WordCorrections> corrections() const;
    // The pages with their text layers corrected; the note says what was
    // carried.
    QList<SearchablePdfPage> correctedPages(const QList<SearchablePdfPage>& pages,
                                            QString& note) const;

    AppContext& m_context;
    QWidget* m_window;
    Hooks m_hooks;
    // The batch's searchable PDF of the recognised pictures, and why it could
    // not be made; the latter is told at the command.
    std::unique_ptr<SearchablePdf> m_searchablePdf;
    QString m_searchablePdfError;
    // The batch's pages for the searchable PDF that keeps them.
    QList<SearchablePdfPage> m_batchPages;
    // The single run's page with its invisible text.
    QList<SearchablePdfPage> m_runPages;
    // The text the run's documents hold, as recognised.
    QString m_recognisedText;
    // The hOCR and ALTO documents of the last run or batch.
    LayoutDocuments m_layouts;
    QList<QAction*> m_searchablePdfItems;
    QList<QAction*> m_layoutItems;
};

} // namespace scrivo
