// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/appform.h"
#include "image/ui/imageview.h"

#include <QAction>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QPushButton;
class QTabWidget;
class QToolButton;

namespace scrivo::test
{

// Writes a white picture with black text lines in a large clear font. The
// lines start at the given top-left points; the format follows the suffix.
struct TextLine {
    QString text;
    QPoint topLeft;
    int pixelSize = 60;
};
QString renderPicture(const QString& path, QSize size, const QList<TextLine>& lines);
// A plain picture with a dark block in its top-left quarter.
QString renderBlock(const QString& path, QSize size);

// Drags the files over target and drops them there, as the desktop does.
void dropFiles(QWidget* target, const QList<QUrl>& urls);

// Triggers a "Save as Searchable PDF..." item and answers its save dialog
// with path.
void saveSearchablePdfThroughDialog(QAction* item, const QString& path);
// Triggers a save item and answers its save dialog (of that objectName).
void saveThroughDialog(QAction* item, const QString& dialogName, const QString& path);

// Runs act on the next modal window with that objectName once it is shown
// (on the event loop, so call it before the code that opens the window).
void onNextModal(const QString& objectName, std::function<void(QWidget&)> act);
// Clicks the push button named button in the next modal window named
// objectName.
void clickInNextModal(const QString& objectName, const QString& button);

// Accepts every modal message box that opens while it lives and keeps
// their texts.
class ModalCloser : public QObject
{
public:
    ModalCloser();
    QStringList texts;
    // Runs as each box is found, before it is closed.
    std::function<void()> onBox;

private:
    QTimer m_timer;
};

// A main window over a fresh portable application folder that holds the
// shipped English model. The window is shown on the offscreen platform.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds (or rebuilds) the window over the current application folder.
    void createWindow();
    // Rebuilds the window with the shipped interface languages and the one
    // the locale names ("de_DE") loaded.
    void createWindowInLanguage(const QString& localeName);

    QString exeDir() const { return m_root.filePath(m_appFolder); }
    QString dataFolder() const { return exeDir() + u'/'; }
    QString file(const QString& name) const { return m_root.filePath(name); }
    QString setting(const QString& key) const;

    template <typename T> T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QAction* action(const QString& name) const { return child<QAction>(name); }
    QPushButton* startButton() const;
    QToolButton* toolButton(const QString& name) const;
    QTabWidget* pages() const;
    ImageView* view() const { return child<ImageView>(QStringLiteral("Image1")); }
    QWidget* shape() const { return child<QWidget>(QStringLiteral("PanelShape")); }
    QString editorText() const;

    // Clicks Start and waits until the run has ended.
    void runRecognition();
    // Waits until the run has ended (the engine reports on the event loop).
    bool waitForIdle(int timeoutMs = 120000);

    std::unique_ptr<TAppForm> window;
    // The XDG configuration home of the next createWindow; empty (the
    // default) leaves the update check without a store, so it sends nothing.
    QString configHome;
    // The server.conf beside the executable when the window is built; empty:
    // none, the built-in server.
    QByteArray serverConf;

    // The application folder below the temporary root; a fixture may name
    // another before SetUp.
    QString m_appFolder = QStringLiteral("app");

private:
    QTemporaryDir m_root{QStringLiteral("/tmp/scrivo-window-XXXXXX")};
    QString m_localeName = QStringLiteral("en_US");
};

} // namespace scrivo::test
