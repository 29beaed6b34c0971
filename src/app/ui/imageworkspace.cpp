// SPDX-License-Identifier: GPL-3.0-or-later
// The working picture's view, the region selection over it and the Image
// menu's commands.
#include "app/ui/imageworkspace.h"

#include "app/ui/menuitems.h"
#include "app/ui/screencursor.h"
#include "common/ui/themeicons.h"
#include "common/core/translation.h"
#include "image/core/imagecommand.h"
#include "image/core/imageloading.h"
#include "image/core/regionmath.h"
#include "image/core/viewzoom.h"
#include "image/ui/imageview.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QVBoxLayout>

namespace scrivo
{

ImageWorkspace::ImageWorkspace(QWidget* page, QWidget* window, Hooks hooks)
    : QObject(window), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("ImageWorkspace"));
    createView(page);
    createMenu(window);
    createPopupMenu(window);
}

// Zero margins are what put the view's origin at the page's own (0,0). The selection frame depends
// on this because it is a sibling of the view and is placed in page coordinates.
void ImageWorkspace::createView(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new ImageView(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    // With CustomContextMenu a right click only emits customContextMenuRequested. createPopupMenu
    // connects that signal to PopupMenuImage, so no default menu appears.
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Image1);
    // The view's three mouse signals drive the drag that draws the frame. mouseDown starts it,
    // mouseMove stretches it and mouseUp ends it.
    connect(Image1, &ImageView::mousePressed, this, &ImageWorkspace::mouseDown);
    connect(Image1, &ImageView::mouseMoved, this, &ImageWorkspace::mouseMove);
    connect(Image1, &ImageView::mouseReleased, this, &ImageWorkspace::mouseUp);

    // The frame shares the view's coordinates: the view fills the page from
    // its top-left corner.
    PanelShape = new SelectionFrame(page);
    PanelShape->setObjectName(QStringLiteral("PanelShape"));
    // The frame stays hidden until a drag produces a frame that isShapeVisible accepts. Raising it
    // keeps it above the view, which is its sibling in the same page.
    PanelShape->hide();
    PanelShape->raise();
    // Pressing on the frame itself removes the selection.
    connect(PanelShape, &SelectionFrame::pressed, this, &ImageWorkspace::hideSelection);
    // zoomChanged hands over the old and the new placement of the picture, which is what
    // keepSelectionOnPicture needs to move the frame.
    connect(Image1, &ImageView::zoomChanged, this, &ImageWorkspace::keepSelectionOnPicture);
    // The filter only watches the view's Show and Hide events, to switch the zoom shortcuts on and
    // off.
    Image1->installEventFilter(this);
}

void ImageWorkspace::addCommand(const QString& name, const QString& caption, ImageCommand command,
                                const QString& imageName)
{
    QAction* item = addNamedItem(m_menu, name, caption, imageName);
    // command is captured by value, so each menu item keeps its own ImageCommand and runs it
    // through runCommand.
    connect(item, &QAction::triggered, this, [this, command] { runCommand(command); });
}

void ImageWorkspace::createMenu(QWidget* window)
{
    m_menu = new QMenu(TranslateText(QStringLiteral("Image")), window);
    m_menu->setObjectName(QStringLiteral("Image2"));
    m_pasteItem = m_menu->addAction(TranslateText(QStringLiteral("Paste Image")));
    m_pasteItem->setObjectName(QStringLiteral("LoadClipboardImage2"));
    m_pasteItem->setIcon(themeIcon(QStringLiteral("paste-image")));
    // This item calls the window's paste hook instead of an ImageCommand, so it is built by hand
    // rather than through addCommand.
    connect(m_pasteItem, &QAction::triggered, this, [this] { m_hooks.paste(); });
    m_menu->addSeparator();
    addCommand(QStringLiteral("ApplyContrastEnhancement1"),
               TranslateText(QStringLiteral("Apply Contrast Enhancement")),
               ImageCommand::ApplyContrastEnhancement);
    addCommand(QStringLiteral("ApplyNoiseReduction1"),
               TranslateText(QStringLiteral("Apply Noise Reduction")),
               ImageCommand::ApplyNoiseReduction);
    m_menu->addSeparator();
    addCommand(QStringLiteral("ConverttoBlackandWhite1"),
               TranslateText(QStringLiteral("Convert to Black and White")),
               ImageCommand::ConvertToBlackAndWhite);
    addCommand(QStringLiteral("ConverttoGrayscale1"),
               TranslateText(QStringLiteral("Convert to Grayscale")),
               ImageCommand::ConvertToGrayscale);
    m_menu->addSeparator();
    addCommand(QStringLiteral("DecreaseBrightness1"),
               TranslateText(QStringLiteral("Decrease Brightness")),
               ImageCommand::DecreaseBrightness);
    addCommand(QStringLiteral("EnhanceBrightness1"),
               TranslateText(QStringLiteral("Increase Brightness")),
               ImageCommand::IncreaseBrightness);
    m_menu->addSeparator();
    addCommand(QStringLiteral("RotateRight1"),
               TranslateJoined(QStringLiteral("Rotate Right"), QStringLiteral(" 90°")),
               ImageCommand::RotateRight, QStringLiteral("rotate-right"));
    addCommand(QStringLiteral("RotateLeft1"),
               TranslateJoined(QStringLiteral("Rotate Left"), QStringLiteral(" 90°")),
               ImageCommand::RotateLeft, QStringLiteral("rotate-left"));
    addCommand(QStringLiteral("RotateUpsideDown1"),
               TranslateJoined(QStringLiteral("Rotate"), QStringLiteral(" 180°")),
               ImageCommand::Rotate180, QStringLiteral("rotate-transform"));
    addCommand(QStringLiteral("FlipVertical1"), TranslateText(QStringLiteral("Flip Vertical")),
               ImageCommand::FlipVertical, QStringLiteral("flip-vertical"));
    addCommand(QStringLiteral("FlipHorizontal1"), TranslateText(QStringLiteral("Flip Horizontal")),
               ImageCommand::FlipHorizontal, QStringLiteral("flip-horizontal"));
    m_menu->addSeparator();
    createZoomItems();
}

void ImageWorkspace::createZoomItems()
{
    // Each zoom item gets its shortcuts and handler and is recorded in m_zoomItems.
    // enableZoomItems and the popup menu both work from that list.
    const auto add = [this](const QString& name, const QString& caption, QList<QKeySequence> keys,
                            auto act) {
        QAction* item = addNamedItem(m_menu, name, caption);
        item->setShortcuts(keys);
        connect(item, &QAction::triggered, this, act);
        m_zoomItems.append(item);
    };
    add(QStringLiteral("ZoomIn1"), TranslateText(QStringLiteral("Zoom In")),
        {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        [this] { Image1->zoomBy(1); });
    add(QStringLiteral("ZoomOut1"), TranslateText(QStringLiteral("Zoom Out")),
        {QKeySequence::ZoomOut}, [this] { Image1->zoomBy(-1); });
    add(QStringLiteral("ActualSize1"), TranslateText(QStringLiteral("Actual Size")),
        {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] {
            // Actual Size sets scale 1.0 in Scale mode but keeps the current scroll, so the view
            // does not jump back to the corner.
            Image1->setZoom({ZoomMode::Scale, 1.0, Image1->zoom().scroll});
        });
    add(QStringLiteral("FitToWidth1"), TranslateText(QStringLiteral("Fit to Width")), {}, [this] {
        // Fit to Width passes an empty scroll, because fitting the width starts from a fresh
        // position.
        Image1->setZoom({ZoomMode::FitWidth, 1.0, {}});
    });
    add(QStringLiteral("FitToPage1"), TranslateText(QStringLiteral("Fit to Page")), {},
        [this] { Image1->setZoom({}); });
    // At construction the items are enabled only if the view is already visible. From then on,
    // eventFilter keeps them in step with the view.
    enableZoomItems(Image1->isVisible());
}

// The keys zoom the picture only while it is on screen: on the TEXT tab
// Ctrl+plus and Ctrl+minus stay the editor's.
void ImageWorkspace::enableZoomItems(bool shown)
{
    // std::as_const keeps the range-for from detaching the shared QList.
    for (QAction* item : std::as_const(m_zoomItems))
        item->setEnabled(shown);
}

bool ImageWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    // Only the view's Show and Hide change the items. Every event still goes on to
    // QObject::eventFilter, which returns false, so the view receives it as usual.
    if (watched == Image1 && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        enableZoomItems(event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}

// A frame drawn before the zoom changed goes on covering the same part of
// the picture (within a view pixel).
void ImageWorkspace::keepSelectionOnPicture(const PicturePlacement& before,
                                            const PicturePlacement& after)
{
    // A hidden frame has nothing to follow. During a drag the frame belongs to the mouse, and the
    // next move or release places it.
    if (PanelShape->isHidden() || m_dragging)
        return;
    // The frame's view rectangle is mapped back to picture pixels under the old placement, which
    // gives the part of the picture it covered.
    const QRect covered =
        pictureRectForSelection(Image1->picture().size(), before, PanelShape->geometry());
    // An empty result means the frame covered none of the picture, so the selection is dropped
    // rather than kept at zero size.
    if (covered.isEmpty()) {
        hideSelection();
        return;
    }
    // The covered box is mapped through the new placement and rounded by toRect. The rounding is
    // why the match holds only within a view pixel.
    PanelShape->setGeometry(viewRectForPictureBox(after, covered).toRect());
}

void ImageWorkspace::createPopupMenu(QWidget* window)
{
    PopupMenuImage = new QMenu(window);
    PopupMenuImage->setObjectName(QStringLiteral("PopupMenuImage"));
    QAction* save = PopupMenuImage->addAction(TranslateText(QStringLiteral("Save Image...")));
    save->setObjectName(QStringLiteral("SaveImage1"));
    connect(save, &QAction::triggered, this, &ImageWorkspace::saveImage);
    PopupMenuImage->addSeparator();
    // These are the same QAction objects as in the Image menu. Their enabled state and shortcuts
    // are therefore shared, and hiding the view greys them out in both menus.
    PopupMenuImage->addActions(m_zoomItems);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { PopupMenuImage->popup(Image1->mapToGlobal(position)); });
}

void ImageWorkspace::saveImage()
{
    // Without a picture there is nothing to write, so no dialog opens.
    if (!Image1->hasPicture())
        return;
    // A fresh dialog each time: the file name starts empty.
    QFileDialog dialog(Image1->window());
    dialog.setObjectName(QStringLiteral("SavePictureDialog1"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog replaces an existing file without asking first.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The png suffix is appended only when the chosen name has no suffix.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setNameFilters({TranslateText(QStringLiteral("JPG File (*.jpg)")),
                           TranslateText(QStringLiteral("PNG File (*.png)"))});
    // A cancel, or an accept with no file, ends here. Otherwise only the first selected file is
    // used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveWorkingImage(Image1->picture(), dialog.selectedFiles().constFirst());
}

void ImageWorkspace::runCommand(ImageCommand command)
{
    // The status is set before the command starts because the command blocks until it finishes.
    m_hooks.showStatus(TranslateText(QStringLiteral("Processing...")));
    try {
        // The picture is replaced only if applyImageCommand returns. A throw leaves the old
        // picture in the view.
        Image1->setPicture(applyImageCommand(command, Image1->picture()));
    } catch (...) {
        QApplication::beep();
        m_hooks.showStatus(TranslateText(QStringLiteral("Completed")));
        throw;
    }
    QApplication::beep();
    m_hooks.showStatus(TranslateText(QStringLiteral("Completed")));
}

void ImageWorkspace::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint position)
{
    // Other buttons leave the frame alone (the right one opens the menu).
    if (button != Qt::LeftButton)
        return;
    // A new left press starts a fresh drag. Anchor and current are the same point, so the frame
    // stays empty until the mouse moves.
    m_dragging = true;
    m_anchor = position;
    m_current = position;
}

void ImageWorkspace::mouseMove(Qt::KeyboardModifiers, QPoint position)
{
    // Moves without a left press, such as hovering, leave the frame and the cursor alone.
    if (!m_dragging)
        return;
    m_current = position;
    // The cross cursor appears only once a drag actually moves.
    setScreenCursor(Qt::CrossCursor);
    refreshSelectionFrame();
}

void ImageWorkspace::mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    // The button is not checked, so any release ends the drag.
    m_dragging = false;
    setScreenCursor(Qt::ArrowCursor);
    // The last move decides; a plain click makes an empty frame and hides it.
    if (!PanelShape->isHidden())
        refreshSelectionFrame();
}

void ImageWorkspace::refreshSelectionFrame()
{
    // The frame is built from the two drag corners, and isShapeVisible decides whether it is shown
    // at all.
    const QRect frame = shapeRect(m_anchor, m_current);
    PanelShape->setGeometry(frame);
    PanelShape->setVisible(isShapeVisible(frame));
    // The frame is raised again so it stays above the view after being shown.
    PanelShape->raise();
}

void ImageWorkspace::hideSelection()
{
    // Hiding keeps the old geometry; the next drag overwrites it.
    PanelShape->hide();
}

} // namespace scrivo
