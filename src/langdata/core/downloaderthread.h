// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "langdata/core/downloadclient.h"

#include <QString>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace scrivo
{

// Downloads one recognition language in the background. It never touches
// the window: progress leaves as a queued signal (only when the bar would
// change), and the outcome is read by the window's handler of finished().
// Destroying it while it runs cancels the download and waits for the end,
// so the window can own it.
class TDownloaderThread : public QThread
{
    Q_OBJECT
public:
    explicit TDownloaderThread(QObject* parent = nullptr);
    ~TDownloaderThread() override;

    QString LanguageName;
    QUrl DownloadURL;
    QString SaveFilename;
    // The extra trusted issuer of the maker's server (server.conf); may be empty.
    QString CaFile;
    DownloadLimits Limits;

    // The whole download; the thread's body.
    void DownloadNow();
    void requestCancel() { m_cancel = true; }

    // Valid after finished().
    const DownloadResult& result() const { return m_result; }
    // An error that escaped the download itself; empty normally.
    const QString& escapedError() const { return m_escapedError; }

signals:
    // The bar: a percentage, or the marquee when the length is not known.
    void progressChanged(bool marquee, int percent);

protected:
    void run() override;

private:
    class Observer;

    std::atomic<bool> m_cancel{false};
    DownloadResult m_result;
    QString m_escapedError;
};

} // namespace scrivo
