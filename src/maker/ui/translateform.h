// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maker/core/makerserver.h"

#include <QDialog>
#include <QUrl>
#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;

namespace scrivo
{

class FlagImageList;
class TranslationState;

// What the chooser does once a new language is confirmed. The main window
// stores the choice in its settings; tests replace the restart.
struct TranslateFormHooks {
    // Stores the chosen file name ("German.lang.txt") and flushes it; may
    // raise ScrivoError.
    std::function<void(const QString&)> setLanguageFile;
    // Asked after the restart was confirmed and before anything is stored:
    // false keeps this instance (the chooser stays open). None: true.
    std::function<bool()> mayRestart;
    // Ends this instance and starts a fresh one; by default
    // restartApplication() on the running executable.
    std::function<void()> restart;
    // The maker's page for translators that Label3 opens (https only).
    QUrl translationPage = MakerServer().translationPageUrl();
};

// The interface language chooser.
class TTranslateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTranslateForm(TranslateFormHooks hooks, QWidget* parent = nullptr);
    TTranslateForm(TranslateFormHooks hooks, const TranslationState& state,
                   QWidget* parent = nullptr);

    void ComboBox1Change();
    void Button1Click();
    void Label3Click();
    void Copy1Click();
    void SelectAll1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layOutControls();
    void FormCreate();

    TranslateFormHooks m_hooks;
    const TranslationState& m_state;
    QString m_languageAtOpening;

    QLabel* m_label1 = nullptr;
    QComboBox* m_comboBox1 = nullptr;
    QLabel* m_label2 = nullptr;
    QPlainTextEdit* m_richEdit1 = nullptr;
    QLabel* m_label3 = nullptr;
    QPushButton* m_button1 = nullptr;
    QMenu* m_popupMenu1 = nullptr;
    QAction* m_copy1 = nullptr;
    QAction* m_selectAll1 = nullptr;
    FlagImageList* m_virtualImageList1 = nullptr;
};

} // namespace scrivo
