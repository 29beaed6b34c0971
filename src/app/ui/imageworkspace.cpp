// SPDX-License-Identifier: GPL-3.0-or-later
// The working picture's view, the region selection over it and the Image
// menu's commands.
#include "app/ui/imageworkspace.h"

#include "app/ui/menuitems.h"
#include "app/ui/screencursor.h"
#include "app/ui/themeicons.h"
#include "common/core/translation.h"
#include "image/core/imagecommand.h"
#include "image/core/imageloading.h"
#include "image/core/regionmath.h"
#include "image/ui/imageview.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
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

void ImageWorkspace::createView(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new ImageView(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Image1);
    connect(Image1, &ImageView::mousePressed, this, &ImageWorkspace::mouseDown);
    connect(Image1, &ImageView::mouseMoved, this, &ImageWorkspace::mouseMove);
    connect(Image1, &ImageView::mouseReleased, this, &ImageWorkspace::mouseUp);

    // The frame shares the view's coordinates: the view fills the page from
    // its top-left corner.
    PanelShape = new SelectionFrame(page);
    PanelShape->setObjectName(QStringLiteral("PanelShape"));
    PanelShape->hide();
    PanelShape->raise();
    connect(PanelShape, &SelectionFrame::pressed, this, &ImageWorkspace::hideSelection);
}

void ImageWorkspace::addCommand(const QString& name, const QString& caption, ImageCommand command,
                                const QString& imageName)
{
    QAction* item = addNamedItem(m_menu, name, caption, imageName);
    connect(item, &QAction::triggered, this, [this, command] { runCommand(command); });
}

void ImageWorkspace::createMenu(QWidget* window)
{
    m_menu = new QMenu(TranslateText(QStringLiteral("Image")), window);
    m_menu->setObjectName(QStringLiteral("Image2"));
    m_pasteItem = m_menu->addAction(TranslateText(QStringLiteral("Paste Image")));
    m_pasteItem->setObjectName(QStringLiteral("LoadClipboardImage2"));
    m_pasteItem->setIcon(themeIcon(QStringLiteral("paste-image")));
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
}

void ImageWorkspace::createPopupMenu(QWidget* window)
{
    PopupMenuImage = new QMenu(window);
    PopupMenuImage->setObjectName(QStringLiteral("PopupMenuImage"));
    QAction* save = PopupMenuImage->addAction(TranslateText(QStringLiteral("Save Image...")));
    save->setObjectName(QStringLiteral("SaveImage1"));
    connect(save, &QAction::triggered, this, &ImageWorkspace::saveImage);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { PopupMenuImage->popup(Image1->mapToGlobal(position)); });
}

void ImageWorkspace::saveImage()
{
    if (!Image1->hasPicture())
        return;
    // A fresh dialog each time: the file name starts empty.
    QFileDialog dialog(Image1->window());
    dialog.setObjectName(QStringLiteral("SavePictureDialog1"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setNameFilters({TranslateText(QStringLiteral("JPG File (*.jpg)")),
                           TranslateText(QStringLiteral("PNG File (*.png)"))});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveWorkingImage(Image1->picture(), dialog.selectedFiles().constFirst());
}

void ImageWorkspace::runCommand(ImageCommand command)
{
    m_hooks.showStatus(TranslateText(QStringLiteral("Processing...")));
    try {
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
    m_dragging = true;
    m_anchor = position;
    m_current = position;
}

void ImageWorkspace::mouseMove(Qt::KeyboardModifiers, QPoint position)
{
    if (!m_dragging)
        return;
    m_current = position;
    setScreenCursor(Qt::CrossCursor);
    refreshSelectionFrame();
}

void ImageWorkspace::mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    m_dragging = false;
    setScreenCursor(Qt::ArrowCursor);
    // The last move decides; a plain click makes an empty frame and hides it.
    if (!PanelShape->isHidden())
        refreshSelectionFrame();
}

void ImageWorkspace::refreshSelectionFrame()
{
    const QRect frame = shapeRect(m_anchor, m_current);
    PanelShape->setGeometry(frame);
    PanelShape->setVisible(isShapeVisible(frame));
    PanelShape->raise();
}

void ImageWorkspace::hideSelection()
{
    PanelShape->hide();
}

} // namespace scrivo
