// SPDX-License-Identifier: GPL-3.0-or-later
// The working image: loading, pasting and dropping (the view, the selection
// and the Image menu are the ImageWorkspace's).
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/imageworkspace.h"
#include "app/ui/pagecontrol.h"
#include "batch/core/pdfpagebrowser.h"
#include "batch/ui/pdfform.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "image/core/imageloading.h"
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
#include <QKeyEvent>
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
        // PDF pages are read by the batch window; the picture view shows
        // its first page (Page Up / Page Down turn), once it is drawn. A
        // file that gives no page leaves the picture as it was.
        TFormPDF* batch = openBatchWindow();
        batch->addFile(path);
        setSourceFile(path);
        m_pdfPages->open(path, batch->pdfPassword(path), m_run->pdfEngineSettings().dpi);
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
    m_run->pictureOpened(path);
    // A batch's pages are its own files, not the work's source.
    if (!runState().batch)
        setSourceFile(path);
    ButtonStart->setEnabled(true);
    showImagePage();
}

void TAppForm::createPdfPageBrowser()
{
    m_pdfPages = new PdfPageBrowser(this);
    connect(m_pdfPages, &PdfPageBrowser::pageReady, this, &TAppForm::showPdfPage);
    // The title names what the view shows: the picture before the PDF.
    connect(m_pdfPages, &PdfPageBrowser::noPage, this, [this](const QString& path) {
        if (m_sourcePath == path)
            setSourceFile(QString());
    });
}

// A page that arrives after the picture changed (another file, a paste, a
// scan, a batch, Clear) is not the work any more.
void TAppForm::showPdfPage(const QImage& picture, int page, int pages)
{
    if (m_sourcePath != m_pdfPages->path() || runState().running()) {
        m_pdfPages->close();
        return;
    }
    Image1->setPicture(picture);
    ButtonStart->setEnabled(true);
    showImagePage();
    setStatusText(FormatText(TranslateText(QStringLiteral("Page %s of %s")),
                             {QString::number(page), QString::number(pages)}));
}

// Page Up / Page Down on the IMAGE tab while it shows a PDF's page.
bool TAppForm::PdfPageKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    if ((key != Qt::Key_PageUp && key != Qt::Key_PageDown) ||
        event->modifiers() != Qt::NoModifier || PageControl1->currentIndex() != 0 ||
        !m_pdfPages->isOpen())
        return false;
    if (m_sourcePath != m_pdfPages->path() || runState().running()) {
        m_pdfPages->close();
        return false;
    }
    if (!(key == Qt::Key_PageDown ? m_pdfPages->next() : m_pdfPages->previous()))
        QApplication::beep();
    return true;
}

void TAppForm::LoadImageDownscaled(const QString& path, ImageView* view, int limitW, int limitH)
{
    view->setPicture(loadImageDownscaledFile(path, limitW, limitH));
}

void TAppForm::showImagePage()
{
    PageControl1->setCurrentIndex(0);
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
             QStringLiteral(" (*.png *.webp *.jpg *.jpeg *.heic *.heif *.hif *.avif *.tif *.tiff "
                            "*.gif *.bmp *.pdf)"),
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
    std::optional<QImage> pasted;
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    if (clip && clip->hasImage()) {
        const QImage image = qvariant_cast<QImage>(clip->imageData());
        if (!image.isNull())
            pasted = toRgbBitmap(image);
    } else if (clip && clip->hasUrls()) {
        QStringList paths;
        for (const QUrl& url : clip->urls())
            paths << url.toLocalFile();
        pasted = loadFirstPasteableFile(paths);
    }
    if (!pasted) {
        QApplication::beep();
        return;
    }
    takePastedPicture(*pasted);
}

void TAppForm::takePastedPicture(const QImage& picture)
{
    Image1->setPicture(picture);
    setSourceFile(QString());
    hideShape();
    ButtonStart->setEnabled(true);
    showImagePage();
}

void TAppForm::AutomaticallyDownscaleLargeImages1Click()
{
    // The item has already flipped its check mark; later opens follow it.
    m_context->setSettingsValue(settings::kDownscale,
                                settings::onOff(AutomaticallyDownscaleLargeImages1->isChecked()));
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

void TAppForm::hideShape()
{
    m_image->hideSelection();
}

} // namespace scrivo
