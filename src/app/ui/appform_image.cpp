// SPDX-License-Identifier: GPL-3.0-or-later
// The working image: loading, pasting, dropping, saving, the Image menu's
// commands and the region selection over the view.
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/pagecontrol.h"
#include "app/ui/screencursor.h"
#include "batch/ui/pdfform.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "image/core/imagecommand.h"
#include "image/core/imageloading.h"
#include "image/core/regionmath.h"
#include "image/ui/imageview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

namespace scrivo
{
namespace
{

// "*.*" would hide every file without a dot in its name; "*" shows them all
// under the same caption.
QString anyFileFilter()
{
    QString filter = TranslateText(QStringLiteral("Any File (*.*)"));
    const qsizetype open = filter.lastIndexOf(u'(');
    if (open >= 0)
        filter = filter.left(open);
    return filter.trimmed() + QStringLiteral(" (*)");
}

// The name field's completion list is a window of its own: it outlives the
// dialog's hiding, and a folder the file model finishes reading later would
// bring it back over the main window, where the first click only closes it.
// An empty name field leaves it nothing to complete.
void closeCompletionPopups(QFileDialog* dialog)
{
    for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
        if (QAbstractItemView* popup = completer->popup())
            popup->hide();
    }
    dialog->selectFile(QString());
}

} // namespace

void TAppForm::openPicture(const QString& path)
{
    if (lowerExtension(path) == QStringLiteral(".pdf")) {
        // PDF pages are read by the batch window; the picture stays.
        openBatchWindow()->addFile(path);
        setSourceFile(path);
        return;
    }
    if (AutomaticallyDownscaleLargeImages1->isChecked()) {
        try {
            LoadImageDownscaled(path, Image1, kDownscaleLimit, kDownscaleLimit);
        } catch (const ScrivoError&) {
            // The decoder chosen by extension gets its chance; its error is
            // the one the user sees.
            Image1->setPicture(loadImageFullSize(path));
        }
    } else {
        Image1->setPicture(loadImageFullSize(path));
    }
    m_openedPicture = {path, Image1->picture().cacheKey()};
    // A batch's pages are its own files, not the work's source.
    if (!m_runFlags.BatchRunning)
        setSourceFile(path);
    ButtonStart->setEnabled(true);
    showImagePage();
}

void TAppForm::LoadImageDownscaled(const QString& path, ImageView* view, int limitW, int limitH)
{
    view->setPicture(loadImageDownscaledFile(path, limitW, limitH));
}

void TAppForm::showImagePage()
{
    PageControl1->setCurrentIndex(0);
    PageControl1Change();
}

void TAppForm::ButtonLoadClick()
{
    QString initialDir = m_context->settingsValue(settings::kInitialDir);
    if (initialDir.isEmpty())
        initialDir = m_context->environment.executableDir + QStringLiteral("/samples");
    if (QDir(initialDir).exists())
        OpenDialog1->setDirectory(initialDir);
    OpenDialog1->setNameFilters(
        {TranslateText(QStringLiteral("Supported Files")) +
             QStringLiteral(" (*.png *.webp *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.pdf)"),
         anyFileFilter()});
    OpenDialog1->selectNameFilter(OpenDialog1->nameFilters().constFirst());
    const bool accepted = OpenDialog1->exec() == QDialog::Accepted;
    const QStringList chosen = OpenDialog1->selectedFiles();
    closeCompletionPopups(OpenDialog1);
    if (!accepted || chosen.isEmpty())
        return;
    const QString fileName = chosen.constFirst();
    hideShape();
    openPicture(fileName);
    m_context->setSettingsValue(settings::kInitialDir, QFileInfo(fileName).absolutePath());
}

void TAppForm::LoadImageFile1Click()
{
    if (ButtonLoad->isEnabled())
        ButtonLoad->click();
    else
        QApplication::beep();
}

void TAppForm::ButtonImageClick()
{
    bool pasted = false;
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    if (clip && clip->hasImage()) {
        const QImage image = qvariant_cast<QImage>(clip->imageData());
        if (!image.isNull()) {
            Image1->setPicture(toRgbBitmap(image));
            pasted = true;
        }
    } else if (clip && clip->hasUrls()) {
        QStringList paths;
        for (const QUrl& url : clip->urls())
            paths << url.toLocalFile();
        if (const auto image = loadFirstPasteableFile(paths)) {
            Image1->setPicture(*image);
            pasted = true;
        }
    }
    if (!pasted) {
        QApplication::beep();
        return;
    }
    setSourceFile(QString());
    hideShape();
    ButtonStart->setEnabled(true);
    showImagePage();
}

void TAppForm::LoadClipboardImage2Click()
{
    // Runs the button's handler whether or not the button is enabled.
    ButtonImageClick();
}

void TAppForm::AutomaticallyDownscaleLargeImages1Click()
{
    // The item has already flipped its check mark; later opens follow it.
    m_context->setSettingsValue(settings::kDownscale,
                                settings::onOff(AutomaticallyDownscaleLargeImages1->isChecked()));
}

void TAppForm::SaveImage1Click()
{
    if (!Image1->hasPicture())
        return;
    // A fresh dialog each time: the file name starts empty.
    QFileDialog dialog(this);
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

void TAppForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TAppForm::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    WMDropFiles(event->mimeData()->urls());
}

void TAppForm::WMDropFiles(const QList<QUrl>& urls)
{
    if (const auto fileName = lastDroppedFile(urls))
        openPicture(*fileName);
}

void TAppForm::ApplyContrastEnhancement1Click()
{
    runImageCommand(ImageCommand::ApplyContrastEnhancement);
}
void TAppForm::ApplyNoiseReduction1Click()
{
    runImageCommand(ImageCommand::ApplyNoiseReduction);
}
void TAppForm::ConverttoBlackandWhite1Click()
{
    runImageCommand(ImageCommand::ConvertToBlackAndWhite);
}
void TAppForm::ConverttoGrayscale1Click()
{
    runImageCommand(ImageCommand::ConvertToGrayscale);
}
void TAppForm::DecreaseBrightness1Click()
{
    runImageCommand(ImageCommand::DecreaseBrightness);
}
void TAppForm::EnhanceBrightness1Click()
{
    runImageCommand(ImageCommand::IncreaseBrightness);
}
void TAppForm::RotateRight1Click()
{
    runImageCommand(ImageCommand::RotateRight);
}
void TAppForm::RotateLeft1Click()
{
    runImageCommand(ImageCommand::RotateLeft);
}
void TAppForm::RotateUpsideDown1Click()
{
    runImageCommand(ImageCommand::Rotate180);
}
void TAppForm::FlipVertical1Click()
{
    runImageCommand(ImageCommand::FlipVertical);
}
void TAppForm::FlipHorizontal1Click()
{
    runImageCommand(ImageCommand::FlipHorizontal);
}

// The frame around every Image menu command: "Processing..." while it works,
// then the beep and "Completed", also when the command fails.
void TAppForm::runImageCommand(ImageCommand command)
{
    setStatusText(TranslateText(QStringLiteral("Processing...")));
    m_statusPanel->repaint();
    try {
        Image1->setPicture(applyImageCommand(command, Image1->picture()));
    } catch (...) {
        QApplication::beep();
        setStatusText(TranslateText(QStringLiteral("Completed")));
        throw;
    }
    QApplication::beep();
    setStatusText(TranslateText(QStringLiteral("Completed")));
}

void TAppForm::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint position)
{
    // Other buttons leave the frame alone (the right one opens the menu).
    if (button != Qt::LeftButton)
        return;
    m_dragging = true;
    m_anchor = position;
    m_current = position;
}

void TAppForm::Image1MouseMove(Qt::KeyboardModifiers, QPoint position)
{
    if (!m_dragging)
        return;
    m_current = position;
    setScreenCursor(Qt::CrossCursor);
    refreshSelectionFrame();
}

void TAppForm::Image1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    m_dragging = false;
    setScreenCursor(Qt::ArrowCursor);
    // The last move decides; a plain click makes an empty frame and hides it.
    if (!PanelShape->isHidden())
        refreshSelectionFrame();
}

void TAppForm::refreshSelectionFrame()
{
    const QRect frame = shapeRect(m_anchor, m_current);
    PanelShape->setGeometry(frame);
    PanelShape->setVisible(isShapeVisible(frame));
    PanelShape->raise();
}

void TAppForm::PanelShapeMouseDown()
{
    hideShape();
}

void TAppForm::hideShape()
{
    PanelShape->hide();
}

} // namespace scrivo
