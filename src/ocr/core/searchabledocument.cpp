// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/searchabledocument.h"

#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/pdfpagetext.h"
#include "ocr/core/pdfpicturepage.h"
#include "ocr/core/pdftextoverlay.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <vector>

namespace scrivo
{
namespace
{

constexpr int kFallbackDpi = 300;

// A source PDF that qpdf cannot read or rewrite without loss.
struct UnusableSource {
    QString pdf;
};

constexpr char kProducer[] = "Scrivo";

// A PDF date ("D:YYYYMMDDHHmmSSZ") of the moment, in UTC.
std::string pdfDateNow()
{
    return QDateTime::currentDateTimeUtc()
        .toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"))
        .toStdString();
}

// The saved file is a new version of its source: modified now, produced by
// Scrivo beside what produced the source; its title, author and the rest of
// the document information are kept. A document made from pictures is
// created now as well.
void stampDocumentInfo(QPDF& pdf)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    const std::string now = pdfDateNow();
    QPDFObjectHandle before = info.getKey("/Producer");
    const std::string original = before.isString() ? before.getUTF8Value() : std::string();
    std::string producer = kProducer;
    if (original.rfind(kProducer, 0) == 0)
        producer = original;
    else if (!original.empty())
        producer += "; " + original;
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(producer));
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(now));
    if (!info.hasKey("/CreationDate"))
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(now));
}

[[noreturn]] void throwWriteError(const QString& path, const QString& cause)
{
    throw ScrivoError(FormatText(TranslateText(QStringLiteral("Could not write the file %s: %s")),
                                 {QDir::toNativeSeparators(path), cause}));
}

// qpdf's output straight into the new file: nothing is gathered in memory.
// A write may take fewer bytes than offered (a full disk reached mid-way);
// the rest is offered again until a write takes nothing. A refused write is
// remembered, not thrown: qpdf writes from places that must not throw, and
// the file is dropped anyway.
class SaveFilePipeline : public Pipeline
{
public:
    explicit SaveFilePipeline(QSaveFile& file) : Pipeline("output file", nullptr), m_file(file) {}
    void write(unsigned char const* data, size_t length) override
    {
        while (length > 0 && !m_refused) {
            const qint64 n = m_file.write(reinterpret_cast<const char*>(data), qint64(length));
            m_refused = n <= 0;
            data += std::max<qint64>(n, 0);
            length -= size_t(std::max<qint64>(n, 0));
        }
    }
    void finish() override
    {
        // QSaveFile::commit does not look at its final flush.
        m_refused = m_refused || !m_file.flush() || m_file.error() != QFileDevice::NoError;
    }
    bool refused() const { return m_refused; }

private:
    QSaveFile& m_file;
    bool m_refused = false;
};

struct Source {
    std::unique_ptr<QPDF> pdf;
    std::vector<QPDFPageObjectHelper> pages;
    std::unique_ptr<PdfPageText> text;
    QByteArray password;
    size_t warnings = 0;
};

class Assembly
{
public:
    Assembly(const QList<SearchablePdfPage>& pages, const QString& title);
    // askPoppler: a PDF page that already carries text keeps it (without,
    // every page with a layer gets it).
    void layText(SearchablePdfOutcome& outcome, bool askPoppler = true);
    void write(const QString& path);
    // Everything write does, with the bytes going nowhere.
    void writeNowhere();

private:
    void openSources();
    void arrange();
    bool basePagesInPlace() const;
    QPDFPageObjectHelper addPage(const SearchablePdfPage& page, std::set<QPDFObjGen>& placed);
    bool carriesText(const SearchablePdfPage& page);
    void checkSourcesRead();
    void writeTo(Pipeline& output);

    const QList<SearchablePdfPage>& m_pages;
    std::map<QString, Source> m_sources;
    QString m_base;
    std::unique_ptr<QPDF> m_new;
    QPDF* m_out = nullptr;
    std::vector<QPDFPageObjectHelper> m_outPages;
};

Assembly::Assembly(const QList<SearchablePdfPage>& pages, const QString& title) : m_pages(pages)
{
    openSources();
    if (m_base.isEmpty()) {
        m_new = std::make_unique<QPDF>();
        m_new->emptyPDF();
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toStdString()));
        m_new->getTrailer().replaceKey("/Info", m_new->makeIndirectObject(info));
        m_out = m_new.get();
    } else {
        m_out = m_sources.at(m_base).pdf.get();
    }
    arrange();
}

void Assembly::openSources()
{
    for (const SearchablePdfPage& page : m_pages) {
        if (!page.fromPdf() || m_sources.count(page.sourcePdf))
            continue;
        if (m_base.isEmpty())
            m_base = page.sourcePdf;
        Source& source = m_sources[page.sourcePdf];
        source.password = page.password;
        source.pdf = std::make_unique<QPDF>();
        source.pdf->setSuppressWarnings(true);
        try {
            source.pdf->processFile(QFile::encodeName(page.sourcePdf).constData(),
                                    page.password.isEmpty() ? nullptr : page.password.constData());
            source.pages = QPDFPageDocumentHelper(*source.pdf).getAllPages();
            source.warnings = source.pdf->numWarnings();
        } catch (const std::exception&) {
            throw UnusableSource{page.sourcePdf};
        }
    }
    for (const SearchablePdfPage& page : m_pages)
        if (page.fromPdf() && (page.sourcePage < 0 ||
                               size_t(page.sourcePage) >= m_sources[page.sourcePdf].pages.size()))
            throw UnusableSource{page.sourcePdf};
}

// Yes when the list starts with every page of the base PDF in its order, so
// its page tree can stay as it is.
bool Assembly::basePagesInPlace() const
{
    if (m_base.isEmpty())
        return true;
    const size_t count = m_sources.at(m_base).pages.size();
    if (size_t(m_pages.size()) < count)
        return false;
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        const SearchablePdfPage& page = m_pages.at(i);
        const bool base = page.sourcePdf == m_base;
        if (size_t(i) < count ? !base || page.sourcePage != int(i) : base)
            return false;
    }
    return true;
}

void Assembly::arrange()
{
    std::set<QPDFObjGen> placed;
    qsizetype first = 0;
    if (basePagesInPlace() && !m_base.isEmpty()) {
        m_outPages = m_sources.at(m_base).pages;
        first = qsizetype(m_outPages.size());
    } else if (!m_base.isEmpty()) {
        QPDFPageDocumentHelper document(*m_out);
        for (QPDFPageObjectHelper& page : m_sources.at(m_base).pages)
            document.removePage(page);
    }
    for (qsizetype i = first; i < m_pages.size(); ++i)
        m_outPages.push_back(addPage(m_pages.at(i), placed));
}

QPDFPageObjectHelper Assembly::addPage(const SearchablePdfPage& page, std::set<QPDFObjGen>& placed)
{
    QPDFPageDocumentHelper document(*m_out);
    if (!page.fromPdf())
        return addPicturePage(*m_out, page.pictureFile, page.picture,
                              page.dpi > 0 ? page.dpi : kFallbackDpi);
    QPDFPageObjectHelper original = m_sources.at(page.sourcePdf).pages.at(size_t(page.sourcePage));
    // A base page listed twice is shown twice: the second is a copy that
    // shares its contents.
    if (page.sourcePdf == m_base && !placed.insert(original.getObjectHandle().getObjGen()).second)
        original = original.shallowCopyPage();
    document.addPage(original, false);
    return document.getAllPages().back();
}

bool Assembly::carriesText(const SearchablePdfPage& page)
{
    Source& source = m_sources.at(page.sourcePdf);
    if (!source.text)
        source.text = std::make_unique<PdfPageText>(page.sourcePdf, source.password);
    return source.text->hasText(page.sourcePage);
}

void Assembly::layText(SearchablePdfOutcome& outcome, bool askPoppler)
{
    TextOverlay overlay(*m_out);
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        const SearchablePdfPage& page = m_pages.at(i);
        if (page.textLayer.isEmpty())
            ++(page.takenWithOwnText ? outcome.pagesKeptWithOwnText : outcome.pagesNotRecognised);
        else if (askPoppler && page.fromPdf() && carriesText(page))
            ++outcome.pagesKeptWithOwnText;
        else if (overlay.lay(m_outPages.at(size_t(i)), page.textLayer, page.layerPlacement()))
            ++outcome.pagesWithText;
        else
            ++outcome.pagesNotRecognised;
    }
}

void Assembly::write(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwWriteError(path, file.errorString());
    SaveFilePipeline output(file);
    stampDocumentInfo(*m_out);
    writeTo(output);
    if (output.refused())
        throwWriteError(path, file.errorString());
    checkSourcesRead();
    // Leaving without commit() lets QSaveFile delete the new file.
    if (!file.commit())
        throwWriteError(path, file.errorString());
}

void Assembly::writeNowhere()
{
    Pl_Discard output;
    writeTo(output);
    checkSourcesRead();
}

void Assembly::writeTo(Pipeline& output)
{
    QPDFWriter writer(*m_out);
    writer.setOutputPipeline(&output);
    // Every stream of the sources goes out as it came in; the new ones are
    // compressed already.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
}

// qpdf reads a source's objects as they are written and warns, rather than
// fails, when one cannot be read: such an output would lack part of a page.
void Assembly::checkSourcesRead()
{
    for (auto& [pdf, source] : m_sources)
        if (source.pdf->numWarnings() > source.warnings)
            throw UnusableSource{pdf};
}

// A failure of qpdf's while it reads: the source PDF it names, or the only
// one, is not usable; anything else is a fault of the output.
UnusableSource unusableSource(const QList<SearchablePdfPage>& pages, const std::exception& error)
{
    QStringList sources;
    for (const SearchablePdfPage& page : pages)
        if (page.fromPdf() && !sources.contains(page.sourcePdf))
            sources += page.sourcePdf;
    if (const auto* read = dynamic_cast<const QPDFExc*>(&error)) {
        const QString named = QFile::decodeName(read->getFilename().c_str());
        if (sources.contains(named))
            return {named};
    }
    if (sources.size() == 1)
        return {sources.front()};
    throw ScrivoError(QString::fromStdString(error.what()));
}

} // namespace

SearchablePdfPage SearchablePdfPage::ofPdf(const QString& pdf, int page, const QByteArray& password)
{
    SearchablePdfPage result;
    result.sourcePdf = pdf;
    result.sourcePage = page;
    result.password = password;
    return result;
}

SearchablePdfPage SearchablePdfPage::ofPictureFile(const QString& file, int dpi)
{
    SearchablePdfPage result;
    result.pictureFile = file;
    result.dpi = dpi;
    return result;
}

SearchablePdfPage SearchablePdfPage::ofPicture(const QImage& picture, int dpi)
{
    SearchablePdfPage result;
    result.picture = picture;
    result.dpi = dpi;
    return result;
}

QTransform SearchablePdfPage::layerPlacement() const
{
    if (recognisedToPage.isIdentity() || recognisedPixels.isEmpty() || pagePixels.isEmpty())
        return {};
    return QTransform::fromScale(recognisedPixels.width(), recognisedPixels.height()) *
           recognisedToPage *
           QTransform::fromScale(1.0 / pagePixels.width(), 1.0 / pagePixels.height());
}

SearchablePdfOutcome writeSearchablePdf(const QString& path, const QList<SearchablePdfPage>& pages,
                                        const QString& title)
{
    if (pages.isEmpty())
        throw ScrivoError(
            TranslateText(QStringLiteral("The recognised page could not be added to the PDF.")));
    SearchablePdfOutcome outcome;
    try {
        Assembly assembly(pages, title);
        assembly.layText(outcome);
        assembly.write(path);
        outcome.saved = true;
        return outcome;
    } catch (const UnusableSource& unusable) {
        outcome = SearchablePdfOutcome();
        outcome.unusableSource = unusable.pdf;
    } catch (const ScrivoError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        outcome = SearchablePdfOutcome();
        outcome.unusableSource = unusableSource(pages, error).pdf;
    }
    return outcome;
}

namespace
{

// A one-page PDF with nothing on it, standing in for a text layer.
QByteArray blankLayer()
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 72 72] /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, std::string()));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    std::shared_ptr<Buffer> bytes(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()),
                      qsizetype(bytes->getSize()));
}

} // namespace

// Every page gets a layer laid over it, as if recognised: laying one reads
// parts of the page (its boxes, resources and contents) that copying it
// alone does not.
QString unusablePdfSource(const QList<SearchablePdfPage>& pages)
{
    QList<SearchablePdfPage> kept;
    for (const SearchablePdfPage& page : pages)
        if (page.fromPdf())
            kept += page;
    if (kept.isEmpty())
        return {};
    try {
        const QByteArray layer = blankLayer();
        for (SearchablePdfPage& page : kept)
            page.textLayer = layer;
        Assembly assembly(kept, QString());
        SearchablePdfOutcome outcome;
        assembly.layText(outcome, false);
        assembly.writeNowhere();
        return {};
    } catch (const UnusableSource& unusable) {
        return unusable.pdf;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        try {
            return unusableSource(kept, error).pdf;
        } catch (const ScrivoError&) {
            // qpdf named no source: any of them may be the one.
            return kept.constFirst().sourcePdf;
        }
    }
}

QString unusableSourceNote(const QString& pdf)
{
    return FormatText(TranslateText(QStringLiteral(
                          "The pages of %s could not be kept as they are: the searchable PDF "
                          "holds the recognised pictures instead.")),
                      {QDir::toNativeSeparators(pdf)});
}

} // namespace scrivo
