// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/pdfpagebrowser.h"

#include "batch/core/popplerpages.h"
#include "batch/core/scannedpage.h"

namespace scrivo
{

PdfPageBrowser::PdfPageBrowser(QObject* parent) : QObject(parent) {}

void PdfPageBrowser::open(const QString& path, const QByteArray& password, int dpi)
{
    // Closing first drops any pending draw and zeroes the counts. isOpen stays false until page 1
    // arrives, so turnTo skips its upper bound here.
    close();
    m_path = path;
    m_password = password;
    m_dpi = dpi;
    turnTo(1);
}

// From the page on its way when there is one, so that quick presses add up.
bool PdfPageBrowser::next()
{
    // Shown page 3 and two quick presses ask for 4 and then 5. The upper bound is still the count
    // of the last page shown.
    return isOpen() && turnTo((m_wanted > 0 ? m_wanted : m_page) + 1);
}

bool PdfPageBrowser::previous()
{
    return isOpen() && turnTo((m_wanted > 0 ? m_wanted : m_page) - 1);
}

void PdfPageBrowser::close()
{
    m_job.cancel();
    m_path.clear();
    m_password.clear();
    // The dpi stays; open sets it again.
    m_page = m_pages = m_wanted = 0;
}

bool PdfPageBrowser::turnTo(int page)
{
    // Before a first page is shown, only page >= 1 is checked; the worker refuses pages past the
    // count.
    if (page < 1 || (isOpen() && page > m_pages))
        return false;
    // Only the latest turn is shown.
    m_job.cancel();
    m_wanted = page;
    m_job.start<Drawn>(
        [path = m_path, password = m_password, dpi = m_dpi, page](const JobContext&) {
            // The page count is taken on each turn, opening the document again.
            const int pages = popplerPageCount(path, password);
            if (page > pages)
                return Drawn{};
            return Drawn{readablePdfPage(path, page, dpi, password).picture, pages};
        },
        [this, page](Drawn drawn) {
            m_wanted = 0;
            // A failed turn emits noPage only when no page is shown yet, i.e. page 1 of a file
            // just opened. Otherwise the shown page stays and nothing is emitted.
            if (drawn.picture.isNull()) {
                if (!isOpen())
                    emit noPage(m_path);
                return;
            }
            m_page = page;
            m_pages = drawn.pages;
            emit pageReady(drawn.picture, page, drawn.pages);
        });
    return true;
}

} // namespace scrivo
