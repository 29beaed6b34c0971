// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace scrivo
{

struct AppContext;
class TChecker;

// Help and updates: the Help menu with its items, the background update
// check with its timer, the new-version notice, feedback, the about box and
// the interface language chooser. A child of the main window, so its menu,
// timer and dialogs are found under the window by their names.
class HelpPart : public QObject
{
    Q_OBJECT
public:
    // mayLeaveText is asked before the language chooser restarts the
    // application (the window's "Save changes?").
    HelpPart(AppContext& context, QWidget* window, std::function<bool()> mayLeaveText);
    ~HelpPart() override;

    // The Help menu, owned by the window.
    QMenu* menu() const { return m_menu; }

    void openOnlineHelp();
    void storeUpdateNotifications();
    void chooseLanguage();
    void sendFeedback();
    void showAbout();

private:
    void createMenu();
    QAction* addItem(const QString& name, const QString& caption, const QString& imageName);
    void checkerTick();
    void startUpdateCheck();
    void applyUpdateCheckResult();

    AppContext& m_context;
    QWidget* m_window;
    std::function<bool()> m_mayLeaveText;
    QMenu* m_menu = nullptr;
    QAction* UpdateNotifications1 = nullptr;
    QTimer* TimerChecker = nullptr;
    // The one update check of this run; kept until the window goes.
    std::unique_ptr<TChecker> m_checker;
};

} // namespace scrivo
