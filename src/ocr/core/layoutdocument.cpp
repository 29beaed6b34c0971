// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/layoutdocument.h"

#include "common/core/atomicfile.h"
#include "ocr/core/engine.h"
#include "ocr/core/layoutwords.h"
#include "ocr/core/onepagedocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <leptonica/allheaders.h>
#include <map>
#include <mutex>
#include <tesseract/capi.h>

namespace scrivo
{
namespace
{

// The renderers read the page's size and resolution, never its pixels: a
// blank 1-bit picture of that size spares copying a large page.
Pix* blankPage(const QImage& picture, int ppi)
{
    Pix* page = picture.isNull() ? nullptr : pixCreate(picture.width(), picture.height(), 1);
    if (page)
        pixSetResolution(page, ppi, ppi);
    return page;
}

// What the format's renderer writes for one page: the engine's page text
// under that page's number.
QByteArray pageText(LayoutFormat format, TessBaseAPI* engine, int number)
{
    // The engine hands the text over as a C string that must be released through TessDeleteText,
    // so it is copied into a QByteArray first.
    char* text = format == LayoutFormat::Hocr ? TessBaseAPIGetHOCRText(engine, number)
                                              : TessBaseAPIGetAltoText(engine, number);
    QByteArray bytes(text);
    TessDeleteText(text);
    return bytes;
}

// The renderer writes to base plus its own extension, which extensionOf mirrors when the file is
// read back.
TessResultRenderer* rendererFor(LayoutFormat format, const QByteArray& base)
{
    return format == LayoutFormat::Hocr ? TessHOcrRendererCreate(base.constData())
                                        : TessAltoRendererCreate(base.constData());
}

QString extensionOf(LayoutFormat format)
{
    return format == LayoutFormat::Hocr ? QStringLiteral(".hocr") : QStringLiteral(".xml");
}

// The renderers name the page's picture (hOCR in each page, ALTO in the
// document's head) by the engine's input name. Other renderers fed by the
// same engine afterwards read a named picture's file, so the name is kept
// only while the layouts are written.
class NamedPicture
{
public:
    // Sets the engine's input name for this object's lifetime; a null handle skips both setting
    // and clearing.
    NamedPicture(TTesseractOCR4& engine, const QString& name) : m_handle(engine.Handle())
    {
        if (m_handle)
            TessBaseAPISetInputName(m_handle, name.toUtf8().constData());
    }
    ~NamedPicture()
    {
        if (m_handle)
            TessBaseAPISetInputName(m_handle, "");
    }
    NamedPicture(const NamedPicture&) = delete;
    NamedPicture& operator=(const NamedPicture&) = delete;

private:
    TessBaseAPI* m_handle;
};

QString pageFileName(int place)
{
    return QStringLiteral("page-%1").arg(place);
}

} // namespace

// The document's opening and closing are the renderer's own, taken from a
// one-page document it writes for the first page that comes: what it wrote
// around that page's text. Every page's text is the one the renderer would
// write for it at its place.
struct LayoutDocument::Pages {
    LayoutFormat format;
    QString title;
    // Private folder for each page's file and the short-lived frame file; QTemporaryDir removes it
    // with the object.
    QTemporaryDir dir;
    // Guards opening, closing and files; it is mutable so the const save and pageCount can lock
    // it.
    mutable std::mutex mutex;
    // Empty until a takeFrame succeeds; addPage reads that emptiness as "frame still to be taken".
    QByteArray opening;
    QByteArray closing;
    // Page file for each place; the map's ordering gives save the page order and addPage the next
    // free place.
    std::map<int, QString> files;

    // Returns the page's text as the first page of a document.
    QByteArray takeFrame(TTesseractOCR4& engine, const QImage& picture, int ppi);
    QByteArray read(const QString& file) const;
};

// Gets the page's text under number 0, then has the renderer write a whole one-page document to a
// frame file, reads it back and deletes it. The text's first occurrence splits the document: the
// bytes before it become opening and the bytes after it closing. Throws pageNotWritten when
// nothing was written or the text is empty or absent, leaving opening empty so a later page tries
// again.
QByteArray LayoutDocument::Pages::takeFrame(TTesseractOCR4& engine, const QImage& picture, int ppi)
{
    const QByteArray base = QFile::encodeName(dir.filePath(QStringLiteral("frame")));
    QByteArray firstPage;
    engine.ReadRecognisedPage(blankPage(picture, ppi), ppi, [&](TessBaseAPI* handle) {
        firstPage = pageText(format, handle, 0);
        return true;
    });
    const bool written = writeOnePageDocument(rendererFor(format, base), title.toUtf8(), engine,
                                              blankPage(picture, ppi), ppi);
    const QByteArray document = read(QString::fromUtf8(base) + extensionOf(format));
    QFile::remove(QString::fromUtf8(base) + extensionOf(format));
    // Number 0 matches the page's place in the one-page document, so the text can be searched for
    // in it.
    const qsizetype at = firstPage.isEmpty() ? -1 : document.indexOf(firstPage);
    if (!written || at < 0)
        throw pageNotWritten();
    opening = document.left(at);
    closing = document.mid(at + firstPage.size());
    return firstPage;
}

// An unopenable file gives an empty array, which save treats as a lost page.
QByteArray LayoutDocument::Pages::read(const QString& file) const
{
    QFile input(file);
    return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
}

LayoutDocument::LayoutDocument(LayoutFormat format, const QString& title)
    : m_pages(std::make_unique<Pages>())
{
    m_pages->format = format;
    m_pages->title = title;
    if (!m_pages->dir.isValid())
        throw cannotWriteFile(m_pages->dir.path());
}

LayoutDocument::~LayoutDocument() = default;

void LayoutDocument::addPage(TTesseractOCR4& engine, const QImage& picture, int ppi)
{
    int place = 0;
    {
        std::lock_guard lock(m_pages->mutex);
        // The place after the highest one taken, 0 for the first; the lock is released before the
        // page is added.
        place = m_pages->files.empty() ? 0 : m_pages->files.rbegin()->first + 1;
    }
    addPage(engine, picture, ppi, place);
}

void LayoutDocument::addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int place,
                             const LayoutPlacement& placement)
{
    Pages& pages = *m_pages;
    // Held until addPage returns, so the renderers see the picture's name while this page's text
    // is made.
    const NamedPicture named(engine, placement.imageName);
    QByteArray text;
    {
        std::lock_guard lock(pages.mutex);
        // The first page to arrive with a recognised page makes the frame, whatever its place; the
        // lock stops two engines from both taking it.
        if (pages.opening.isEmpty() && engine.HasRecognisedPage()) {
            QByteArray first = pages.takeFrame(engine, picture, ppi);
            // A single page, or the queue's first: its text is that one.
            if (place == 0)
                text = std::move(first);
        }
    }
    // Otherwise the text is rendered under the page's own place number; an empty text makes the
    // callback answer false, and a false read throws pageNotWritten.
    if (text.isEmpty() &&
        !engine.ReadRecognisedPage(blankPage(picture, ppi), ppi, [&](TessBaseAPI* handle) {
            text = pageText(pages.format, handle, place);
            return !text.isEmpty();
        }))
        throw pageNotWritten();
    // Moves the boxes onto the user's picture, outside the lock because it touches only this page.
    text = placeLayoutPage(pages.format, text, placement);
    const QString file = pages.dir.filePath(pageFileName(place));
    QFile output(file);
    // A short write or a failed flush counts as failure too; WriteOnly truncates, so a repeated
    // place overwrites its earlier file.
    if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size() || !output.flush())
        throw cannotWriteFile(file);
    std::lock_guard lock(pages.mutex);
    // Recorded only after the file is complete, so every listed page's file is already written.
    pages.files[place] = file;
}

int LayoutDocument::pageCount() const
{
    std::lock_guard lock(m_pages->mutex);
    return int(m_pages->files.size());
}

void LayoutDocument::save(const QString& path) const
{
    save(path, PageWordCorrector());
}

// Holds the lock for the whole write, so pages added meanwhile wait and the saved set stays fixed.
// A page whose words the corrector declines, or that replaceLayoutWords cannot match, is written
// unchanged and counted.
int LayoutDocument::save(const QString& path, const PageWordCorrector& corrector) const
{
    const Pages& pages = *m_pages;
    std::lock_guard lock(pages.mutex);
    if (pages.files.empty())
        throw pageNotWritten();
    int asRecognised = 0;
    replaceFileAtomically(path, [&](QIODevice& output) {
        asRecognised = 0;
        output.write(pages.opening);
        for (const auto& [place, file] : pages.files) {
            QByteArray text = pages.read(file);
            // An unreadable or empty page file aborts the whole save with pageNotWritten.
            if (text.isEmpty())
                throw pageNotWritten();
            if (corrector) {
                const std::optional<QStringList> words =
                    corrector(layoutPageWords(pages.format, text));
                const std::optional<QByteArray> corrected =
                    words ? replaceLayoutWords(pages.format, text, *words) : std::nullopt;
                if (corrected)
                    text = *corrected;
                else
                    ++asRecognised;
            }
            output.write(text);
        }
        output.write(pages.closing);
    });
    return asRecognised;
}

// document() expects its caller to hold mutex, while fail() takes the lock itself.
struct LayoutDocuments::Documents {
    std::mutex mutex;
    std::unique_ptr<LayoutDocument> hocr;
    std::unique_ptr<LayoutDocument> alto;
    // Set after a page fails; the document stays held but gets no further pages and document()
    // hides it.
    bool hocrFailed = false;
    bool altoFailed = false;
    QString error;

    LayoutDocument* document(LayoutFormat format, bool& failed)
    {
        std::unique_ptr<LayoutDocument>& slot = format == LayoutFormat::Hocr ? hocr : alto;
        bool& slotFailed = format == LayoutFormat::Hocr ? hocrFailed : altoFailed;
        failed = slotFailed;
        return slot.get();
    }
    void fail(LayoutFormat format, const QString& reason)
    {
        std::lock_guard lock(mutex);
        (format == LayoutFormat::Hocr ? hocrFailed : altoFailed) = true;
        error = reason;
    }
};

LayoutDocuments::LayoutDocuments() : m_documents(std::make_unique<Documents>()) {}

// A format whose document cannot be made leaves its slot null, with the reason in error; the other
// format is still made.
LayoutDocuments::LayoutDocuments(const QString& title) : LayoutDocuments()
{
    for (const LayoutFormat format : {LayoutFormat::Hocr, LayoutFormat::Alto}) {
        try {
            (format == LayoutFormat::Hocr ? m_documents->hocr : m_documents->alto) =
                std::make_unique<LayoutDocument>(format, title);
        } catch (const ScrivoError& failure) {
            m_documents->error = failure.message();
        }
    }
}

LayoutDocuments::~LayoutDocuments() = default;
// A moved-from object has a null m_documents, which the members below check.
LayoutDocuments::LayoutDocuments(LayoutDocuments&&) noexcept = default;
LayoutDocuments& LayoutDocuments::operator=(LayoutDocuments&&) noexcept = default;

void LayoutDocuments::addPage(TTesseractOCR4& engine, const QImage& picture, int ppi)
{
    addPage(engine, picture, ppi, -1);
}

// A failed document is only marked while pages come: another engine may be
// adding to it.
void LayoutDocuments::addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int place,
                              const LayoutPlacement& placement)
{
    if (!m_documents)
        return;
    for (const LayoutFormat format : {LayoutFormat::Hocr, LayoutFormat::Alto}) {
        bool failed = false;
        LayoutDocument* document = nullptr;
        {
            std::lock_guard lock(m_documents->mutex);
            // Only the pointer is read under the lock; the page is added outside it, because
            // LayoutDocument locks for itself and another engine may be adding at the same time.
            document = m_documents->document(format, failed);
        }
        if (!document || failed)
            continue;
        try {
            // A negative place appends after the last place, like LayoutDocument::addPage without
            // a place.
            if (place < 0)
                document->addPage(engine, picture, ppi);
            else
                document->addPage(engine, picture, ppi, place, placement);
        } catch (const ScrivoError& failure) {
            m_documents->fail(format, failure.message());
        }
    }
}

LayoutDocument* LayoutDocuments::document(LayoutFormat format) const
{
    if (!m_documents)
        return nullptr;
    std::lock_guard lock(m_documents->mutex);
    bool failed = false;
    LayoutDocument* document = m_documents->document(format, failed);
    // A failed document answers null although it is still held.
    return failed ? nullptr : document;
}

QString LayoutDocuments::error() const
{
    if (!m_documents)
        return {};
    std::lock_guard lock(m_documents->mutex);
    return m_documents->error;
}

} // namespace scrivo
