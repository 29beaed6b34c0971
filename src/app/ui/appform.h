#pragma once

#include "app/core/startup.h"

#include <QMainWindow>

class QAction;

namespace scrivo {

// The main window. It owns the process-wide start-up context (data folder,
// settings store) for its whole life.
class TAppForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TAppForm(std::unique_ptr<AppContext> context, QWidget* parent = nullptr);
    ~TAppForm() override;

    AppContext& context() { return *m_context; }

    // Stores the chosen interface language file; takes effect after a restart.
    void SetLanguageFile(const QString& fileName);

public slots:
    void ResettoDefaults1Click();
    void ShowErrorDetails1Click();

private:
    void FormCreate();
    void createMenus();
    void applyStoredSettings();

    std::unique_ptr<AppContext> m_context;
    QAction* m_showErrorDetails = nullptr;
    QAction* m_resetToDefaults = nullptr;
};

} // namespace scrivo
