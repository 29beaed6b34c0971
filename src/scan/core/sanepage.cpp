// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/core/sanepage.h"

#include "scan/core/saneoptions.h"
#include "scan/core/scanframe.h"

#include <QByteArray>
#include <algorithm>

namespace scrivo::sane
{
namespace
{

// A failed result carries no picture; the reason is the text shown to the user.
ScanResult failed(const QString& reason)
{
    return {ScanResult::Outcome::Failed, QImage(), reason};
}

// A status of SANE_STATUS_CANCELLED gives a Cancelled outcome with no reason. Any other status
// gives a failure that carries SANE's text for that status.
ScanResult ended(SANE_Status status)
{
    if (status == SANE_STATUS_CANCELLED)
        return {ScanResult::Outcome::Cancelled, QImage(), QString()};
    return failed(statusText(status));
}

// Copies SANE's frame parameters into a FrameFormat. It returns false for a frame format other
// than gray, RGB or one of the three single colours, and then f is not touched.
bool frameFormat(const SANE_Parameters& p, FrameFormat* f)
{
    switch (p.format) {
    case SANE_FRAME_GRAY:
        f->kind = FrameFormat::Kind::Gray;
        break;
    case SANE_FRAME_RGB:
        f->kind = FrameFormat::Kind::Rgb;
        break;
    case SANE_FRAME_RED:
        f->kind = FrameFormat::Kind::Red;
        break;
    case SANE_FRAME_GREEN:
        f->kind = FrameFormat::Kind::Green;
        break;
    case SANE_FRAME_BLUE:
        f->kind = FrameFormat::Kind::Blue;
        break;
    default:
        return false;
    }
    f->lastFrame = p.last_frame != SANE_FALSE;
    f->bytesPerLine = p.bytes_per_line;
    f->pixelsPerLine = p.pixels_per_line;
    f->lines = p.lines;
    f->depth = p.depth;
    return true;
}

// Reads one page. Every frame gets its own sane_start, so a device that sends red, green and blue
// frames is started three times before the PageAssembler reports the page complete. The cancel and
// progress callbacks are held by reference, so they must outlive the reader.
class PageReader
{
public:
    PageReader(SANE_Handle handle, const std::function<bool()>& cancel,
               const std::function<void(int)>& progress)
        : m_handle(handle), m_cancel(cancel), m_progress(progress)
    {
    }

    ScanResult read()
    {
        for (bool firstFrame = true;; firstFrame = false) {
            if (m_cancel())
                return cancelled();
            const SANE_Status status = sane_start(m_handle);
            // Only the first frame counts here. A NO_DOCS status in the middle of a multi-frame
            // page is an ordinary error.
            m_feederEmpty = firstFrame && status == SANE_STATUS_NO_DOCS;
            if (status != SANE_STATUS_GOOD)
                return ended(status);
            // readFrame fills r only when it returns false.
            if (ScanResult r; !readFrame(&r))
                return r;
            if (m_page.complete())
                break;
        }
        QString error;
        // picture() can still fail here, for example when the RGB32 image cannot be allocated;
        // error then holds the reason.
        QImage picture = m_page.picture(&error);
        if (picture.isNull())
            return failed(error);
        return {ScanResult::Outcome::Picture, picture, QString()};
    }

    // The device had no page to start (its feeder is empty).
    bool feederEmpty() const { return m_feederEmpty; }

private:
    ScanResult cancelled() const { return {ScanResult::Outcome::Cancelled, QImage(), QString()}; }

    // False with the result when the scan ends here.
    bool readFrame(ScanResult* result)
    {
        SANE_Parameters parameters{};
        FrameFormat format;
        QString error;
        SANE_Status status = sane_get_parameters(m_handle, &parameters);
        if (status != SANE_STATUS_GOOD) {
            *result = ended(status);
            return false;
        }
        if (!frameFormat(parameters, &format)) {
            *result = failed(QStringLiteral("The scanner sends an image format this program "
                                            "cannot read."));
            return false;
        }
        if (!m_page.beginFrame(format, &error)) {
            *result = failed(error);
            return false;
        }
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        for (;;) {
            if (m_cancel()) {
                *result = cancelled();
                return false;
            }
            SANE_Int length = 0;
            status = sane_read(m_handle, reinterpret_cast<SANE_Byte*>(buffer.data()),
                               SANE_Int(buffer.size()), &length);
            // SANE_STATUS_EOF ends this frame, not the page. Any other status that is not GOOD
            // ends the scan.
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD) {
                *result = ended(status);
                return false;
            }
            // The length is clamped to the range 0 to the buffer size, so a bad count from the
            // device cannot make append read outside the buffer.
            if (!m_page.append(buffer.constData(), std::clamp<SANE_Int>(length, 0, buffer.size()),
                               &error)) {
                *result = failed(error);
                return false;
            }
            reportProgress();
        }
        if (!m_page.endFrame(&error)) {
            *result = failed(error);
            return false;
        }
        return true;
    }

    // Emits only when the percent changes. m_lastPercent starts at -2, a value this never
    // computes, so the first call always emits, even -1 for an unknown length. Example: 450000
    // bytes received of 900000 expected gives 50.
    void reportProgress()
    {
        const qint64 expected = m_page.expectedBytes();
        const int percent =
            expected > 0 ? int(std::min<qint64>(100, m_page.receivedBytes() * 100 / expected)) : -1;
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            m_progress(percent);
        }
    }

    SANE_Handle m_handle;
    const std::function<bool()>& m_cancel;
    const std::function<void(int)>& m_progress;
    PageAssembler m_page;
    int m_lastPercent = -2;
    bool m_feederEmpty = false;
};

// Each page gets a new PageReader, so each page's first progress value is always emitted. An empty
// feeder on the first page stays a failure with the device's text for NO_DOCS. On any later page
// it ends the loop as a normal finish.
ScanResult readEachPage(SANE_Handle handle, int maxPages, const std::function<bool()>& cancel,
                        const std::function<void(int)>& progress, const PageKeeper& keep)
{
    int kept = 0;
    for (; kept < maxPages; ++kept) {
        PageReader reader(handle, cancel, progress);
        ScanResult page = reader.read();
        if (kept > 0 && reader.feederEmpty())
            break;
        // pages counts the pages kept before this one, so a failure or cancel on page 3 reports 2.
        page.pages = kept;
        if (page.outcome != ScanResult::Outcome::Picture)
            return page;
        QString reason;
        // A page that keep refuses ends the scan as a failure with keep's reason, and kept leaves
        // out the refused page.
        if (!keep(page.picture, &reason))
            return {ScanResult::Outcome::Failed, QImage(), reason, kept};
    }
    // The finished result has no picture: the pages are wherever keep put them, and pages says how
    // many there are.
    return {ScanResult::Outcome::Picture, QImage(), QString(), kept};
}

} // namespace

ScanResult readFirstPage(SANE_Handle handle, const std::function<bool()>& cancel,
                         const std::function<void(int)>& progress)
{
    ScanResult result = PageReader(handle, cancel, progress).read();
    // Ends the acquisition in every case: after the first page this drops
    // the rest of a feeder's pages, after an error it resets the device.
    sane_cancel(handle);
    return result;
}

ScanResult readPages(SANE_Handle handle, int maxPages, const std::function<bool()>& cancel,
                     const std::function<void(int)>& progress, const PageKeeper& keep)
{
    ScanResult result = readEachPage(handle, maxPages, cancel, progress, keep);
    // After the last page this tells a feeder that the batch is over;
    // after an error or a cancel it resets the device.
    sane_cancel(handle);
    return result;
}

} // namespace scrivo::sane
