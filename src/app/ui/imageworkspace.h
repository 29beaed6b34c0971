// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace scrivo
{

class ImageView;
class SelectionFrame;
struct PicturePlacement;
enum class ImageCommand;

// The image workspace: the view of the working picture on the IMAGE tab,
// the region selection drawn over it, the Image menu's commands and the
// view's popup menu (Save Image). A child of the main window; opening,
// pasting and dropping pictures stay the window's (they also feed the
// batch and name the work's source).
class ImageWorkspace : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        // Shows a status text at once (the commands block while they work).
        std::function<void(const QString&)> showStatus;
        // "Paste Image": the window's paste, whether or not its button is enabled.
        std::function<void()> paste;
    };

    // The view and the frame go into page, which the view fills from its
    // top-left corner; the menus belong to window.
    ImageWorkspace(QWidget* page, QWidget* window, Hooks hooks);

    ImageView* view() const { return Image1; }
    SelectionFrame* selection() const { return PanelShape; }
    // The Image menu for the menu bar.
    QMenu* menu() const { return m_menu; }
    QAction* pasteItem() const { return m_pasteItem; }

    void hideSelection();
    // "Save Image...": asks for a file and writes the picture (JPEG unless
    // the name ends in .png).
    void saveImage();
    // The frame around every Image menu command: "Processing..." while it
    // works, then the beep and "Completed", also when the command fails.
    void runCommand(ImageCommand command);

private:
    void createView(QWidget* page);
    void createMenu(QWidget* window);
    void createPopupMenu(QWidget* window);
    void addCommand(const QString& name, const QString& caption, ImageCommand command,
                    const QString& imageName = {});
    void createZoomItems();
    void enableZoomItems(bool shown);
    void keepSelectionOnPicture(const PicturePlacement& before, const PicturePlacement& after);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseMove(Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void refreshSelectionFrame();

    Hooks m_hooks;
    ImageView* Image1 = nullptr;
    SelectionFrame* PanelShape = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* PopupMenuImage = nullptr;
    QAction* m_pasteItem = nullptr;
    // Zoom In, Zoom Out, Actual Size, Fit to Width, Fit to Page.
    QList<QAction*> m_zoomItems;
    // The drag that draws the frame, in view pixels.
    bool m_dragging = false;
    QPoint m_anchor;
    QPoint m_current;
};

} // namespace scrivo
