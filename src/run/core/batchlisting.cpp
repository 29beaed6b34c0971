// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/core/batchlisting.h"

#include "batch/core/batchpreparation.h"
#include "batch/core/pagefiles.h"
#include "batch/core/pagerange.h"
#include "batch/core/popplerpages.h"
#include "common/core/backgroundjob.h"
#include "common/core/translation.h"
#include "ocr/core/pdfpagetext.h"

#include <QDir>

namespace scrivo
{

namespace
{

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString pdfPageLabel(const QString& pdf, int page)
{
    return FormatText(TranslateText(QStringLiteral("%s, page %s")),
                      {nativePath(pdf), QString::number(page)});
}

// Why the page tools drew no page of a PDF, as Poppler finds it; a file
// Poppler reads is one the tools failed on.
QString unreadablePdfReason(const QString& path, const QByteArray& password)
{
    const PdfPageInfo info = popplerPageInfo(path, password);
    if (info.problem == PdfProblem::None && info.pages > 0)
        return TranslateText(QStringLiteral("No page of the file could be drawn."));
    return noPagesReason(info.problem, !password.isEmpty());
}

// The list as pages: pictures as they are, every page of each PDF that
// Poppler opens; the files it cannot open, with the reason.
struct Listing {
    std::vector<PageSource> sources;
    QStringList labels;
    // The files without pages, each with the reason.
    std::vector<std::pair<QString, QString>> unreadable;
    // Pages (by place in sources) whose text is taken from the PDF.
    std::map<int, QString> taken;
    // Pages (by place in sources) outside their row's range.
    std::set<int> leftOut;
    // Rows whose range no longer fits their PDF (it changed since it was
    // listed): the file and the reason.
    std::vector<std::pair<QString, QString>> refused;
};

// The PDF pages of a row outside its range, by place in the row (0-based);
// empty with the reason when the range no longer fits the page count.
std::set<int> pagesOutside(const QString& range, int pages, QString* reason)
{
    const PageSelection selection = parsePageRange(range, pages);
    *reason = selection.error;
    std::set<int> outside;
    for (int page = 0; page < pages; ++page)
        outside.insert(page);
    for (int page : selection.pages)
        outside.erase(page - 1);
    return outside;
}

// Pages that already carry text keep it, in Poppler's reading order.
void takePagesWithText(const QString& path, const QByteArray& password, int firstIndex,
                       Listing& listing)
{
    const PdfPageText text(path, password);
    for (int page = 0; text.isOpen() && page < text.pageCount(); ++page)
        if (text.hasText(page))
            listing.taken[firstIndex + page] = text.text(page);
}

// passwords: the password of each protected file, by path (never logged);
// ranges: each file's page range.
Listing listWithPoppler(const QStringList& files, const QStringList& ranges,
                        const QHash<QString, QByteArray>& passwords, bool readPagesWithText,
                        const JobContext& context)
{
    Listing listing;
    for (int row = 0; row < files.size(); ++row) {
        const QString& path = files.at(row);
        if (context.cancelled())
            break;
        if (!isPdfPath(path)) {
            listing.sources.push_back(PageSource::file(path));
            listing.labels << nativePath(path);
            continue;
        }
        const QByteArray password = passwords.value(path);
        const PdfPageInfo info = popplerPageInfo(path, password);
        const int pages = info.pages;
        QString refused;
        const std::set<int> outside = pagesOutside(ranges.value(row), pages, &refused);
        if (pages > 0 && !refused.isEmpty()) {
            listing.refused.emplace_back(path, refused);
            continue;
        }
        const int first = int(listing.sources.size());
        if (pages == 0)
            listing.unreadable.emplace_back(path, noPagesReason(info.problem, !password.isEmpty()));
        else if (!readPagesWithText)
            takePagesWithText(path, password, first, listing);
        for (int page : outside) {
            listing.leftOut.insert(first + page);
            listing.taken.erase(first + page);
        }
        for (int page = 1; page <= pages; ++page) {
            listing.sources.push_back(PageSource::pdfPage(path, page, password));
            listing.labels << pdfPageLabel(path, page);
        }
    }
    return listing;
}

// The page pictures the tools wrote, each with the PDF page it shows.
std::map<QString, BatchPages::ToolPage> toolPagesOf(const QStringList& files, const QString& folder)
{
    std::map<QString, BatchPages::ToolPage> pages;
    for (int row = 1; row <= files.size(); ++row) {
        if (!isPdfPath(files.at(row - 1)))
            continue;
        const QStringList pictures = listPageImages(pageImagePrefix(folder, row));
        for (int page = 0; page < pictures.size(); ++page)
            pages[pictures.at(page)] = {files.at(row - 1), page};
    }
    return pages;
}

// The pictures the tools wrote for pages outside their row's range. A row
// whose range does not fit the pages written is left out whole, with the
// reason.
std::set<QString> toolPagesLeftOut(const QStringList& files, const QStringList& ranges,
                                   const QString& folder,
                                   std::vector<std::pair<QString, QString>>& refused)
{
    std::set<QString> leftOut;
    for (int row = 1; row <= files.size(); ++row) {
        if (!isPdfPath(files.at(row - 1)))
            continue;
        const QStringList pictures = listPageImages(pageImagePrefix(folder, row));
        QString reason;
        std::set<int> outside = pagesOutside(ranges.value(row - 1), int(pictures.size()), &reason);
        if (!pictures.isEmpty() && !reason.isEmpty())
            refused.emplace_back(files.at(row - 1), reason);
        for (int page = 0; page < pictures.size(); ++page)
            if (!reason.isEmpty() || outside.count(page))
                leftOut.insert(pictures.at(page));
    }
    return leftOut;
}

// Pictures as they are and every PDF page Poppler opens, listed on a worker;
// the pages are drawn just in time while the run reads.
class PopplerListing : public QueueMaker
{
public:
    explicit PopplerListing(BatchList list) : m_list(std::move(list)) {}

    void start() override
    {
        m_job.start<Listing>(
            [list = m_list](const JobContext& context) {
                return listWithPoppler(list.files, list.ranges, list.passwords,
                                       list.readPagesWithText, context);
            },
            [this](Listing listing) { listed(std::move(listing)); });
    }

    // The listing's result is dropped: the run has nothing to read.
    void cancel() override
    {
        m_job.cancel();
        emit made(RunQueue());
    }

private:
    void listed(Listing listing)
    {
        for (const auto& [path, reason] : listing.unreadable)
            emit noted(skippedNote(nativePath(path), reason));
        for (const auto& [path, reason] : listing.refused)
            emit noted(skippedNote(nativePath(path), reason));
        RunQueue queue;
        queue.sources = std::move(listing.sources);
        queue.labels = std::move(listing.labels);
        queue.taken = std::move(listing.taken);
        queue.leftOut = std::move(listing.leftOut);
        emit made(queue);
    }

    BatchList m_list;
    BackgroundJob m_job;
};

// The page tools write every page of a PDF into the folder before its pages
// are read.
class ToolListing : public QueueMaker
{
public:
    explicit ToolListing(BatchList list)
        : m_list(std::move(list)), m_preparation(m_list.files, m_list.folder, m_list.pdf)
    {
        connect(&m_preparation, &BatchPreparation::fileStarted, this, &QueueMaker::fileStarted);
        connect(&m_preparation, &BatchPreparation::toolLogged, this, &QueueMaker::toolLogged);
        connect(&m_preparation, &BatchPreparation::noted, this, &QueueMaker::noted);
        connect(&m_preparation, &BatchPreparation::finished, this, &ToolListing::drawn);
    }

    void start() override { m_preparation.start(); }
    void cancel() override
    {
        m_cancelled = true;
        m_preparation.cancel();
    }

private:
    void drawn(const QStringList& pictures)
    {
        const QStringList& files = m_list.files;
        RunQueue queue;
        queue.toolPages = toolPagesOf(files, m_list.folder);
        std::vector<std::pair<QString, QString>> refused;
        const std::set<QString> outside =
            toolPagesLeftOut(files, m_list.ranges, m_list.folder, refused);
        for (const auto& [path, reason] : refused)
            emit noted(skippedNote(nativePath(path), reason));
        for (const QString& page : pictures) {
            if (outside.count(page))
                queue.leftOut.insert(int(queue.sources.size()));
            queue.sources.push_back(PageSource::file(page));
            queue.labels << nativePath(page);
        }
        for (int row = 1; row <= files.size(); ++row) {
            const QString& path = files.at(row - 1);
            if (isPdfPath(path) && !m_cancelled &&
                listPageImages(pageImagePrefix(m_list.folder, row)).isEmpty())
                emit noted(skippedNote(nativePath(path),
                                       unreadablePdfReason(path, m_list.passwords.value(path))));
        }
        emit made(queue);
    }

    BatchList m_list;
    BatchPreparation m_preparation;
    bool m_cancelled = false;
};

} // namespace

std::unique_ptr<QueueMaker> batchQueueMaker(BatchList list)
{
    if (list.pdf.builtIn)
        return std::make_unique<PopplerListing>(std::move(list));
    return std::make_unique<ToolListing>(std::move(list));
}

} // namespace scrivo
