// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/downloaderthread.h"

#include <exception>
#include <optional>

namespace scrivo
{

// Passes Transfer's callbacks on to the thread. m_shown starts empty, so the first progress always
// emits, and later progress emits only when the bar would change.
class TDownloaderThread::Observer : public DownloadObserver
{
public:
    explicit Observer(TDownloaderThread& thread) : m_thread(thread) {}

    void addressRequested(const QUrl&) override {}
    void progressed(const DownloadProgress& progress) override
    {
        if (m_shown == progress)
            return;
        m_shown = progress;
        emit m_thread.progressChanged(progress.marquee, progress.percent);
    }
    bool cancelRequested() const override { return m_thread.m_cancel; }

private:
    TDownloaderThread& m_thread;
    std::optional<DownloadProgress> m_shown;
};

TDownloaderThread::TDownloaderThread(QObject* parent) : QThread(parent) {}

// Cancel comes before wait. The transfer sees the flag at its next progress tick or body piece, so
// wait returns soon.
TDownloaderThread::~TDownloaderThread()
{
    requestCancel();
    wait();
}

// Catches any exception here so it cannot leave the thread. The window reads it through
// escapedError after finished().
void TDownloaderThread::run()
{
    try {
        DownloadNow();
    } catch (const std::exception& error) {
        m_escapedError = QString::fromLocal8Bit(error.what());
    } catch (...) {
        m_escapedError = QStringLiteral("Unknown error");
    }
}

void TDownloaderThread::DownloadNow()
{
    // Resets the result so a rerun never shows an older outcome. An empty address ends with ok
    // false and an empty error.
    m_result = {};
    m_result.lastRequestedUrl = DownloadURL;
    if (DownloadURL.isEmpty())
        return;
    Observer observer(*this);
    m_result = DownloadLanguageFile(DownloadURL, SaveFilename, CaFile, observer, Limits);
}

} // namespace scrivo
