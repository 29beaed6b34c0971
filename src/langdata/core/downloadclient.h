// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maker/core/makerserver.h"

#include <QString>
#include <QUrl>

namespace scrivo
{

// No recognition language comes near this; a larger answer is refused
// instead of filling the disk.
inline constexpr qint64 kMaxLanguageFileBytes = qint64(1) << 30;

struct DownloadLimits {
    int connectTimeoutMs = kDownloadConnectTimeoutMs;
    // A run this long without a single byte arriving, once the request is on
    // its way, ends the download.
    int stallTimeoutMs = kDownloadReadTimeoutMs;
    int maxRedirects = 9;
    qint64 maxBytes = kMaxLanguageFileBytes;
};

// What the progress bar shows: a position from 0 to 100, or the marquee
// when the answer's length cannot be compared with what has arrived.
struct DownloadProgress {
    bool marquee = true;
    int percent = 0;
    bool operator==(const DownloadProgress&) const = default;
};

// The bar for workCount bytes of an answer that announced contentLength
// bytes (negative: not announced): a percentage only for an answer that is
// neither chunked nor content-encoded (its decoded bytes would not match the
// announced length).
DownloadProgress HttpWork(qint64 workCount, qint64 contentLength, bool chunked, bool encoded);

// Hears from a download while it runs, on the downloading thread.
class DownloadObserver
{
public:
    virtual ~DownloadObserver() = default;
    // Every address asked for: the first one and each redirect's target.
    virtual void addressRequested(const QUrl& url) = 0;
    // After each piece of the answer's body.
    virtual void progressed(const DownloadProgress& progress) = 0;
    // Polled about once a second and after every piece; true ends the
    // download as failed.
    virtual bool cancelRequested() const = 0;
};

struct DownloadResult {
    bool ok = false;
    QString error;
    QUrl lastRequestedUrl;
    // The server was never reached (no name resolution, no connection).
    bool serverUnreachable = false;
};

// Fetches a recognition language file into targetPath through the
// application's one way to the network (common/core/curlsession.h: HTTPS
// only, TLS 1.2 or newer, certificates verified against the system's issuers
// plus extraCaFile when it is not empty). Redirects are followed one by one,
// at most limits.maxRedirects of them, and only to https addresses. The body
// streams into a new file beside the target that is renamed into place only
// when the whole answer arrived and looks like trained data; on any failure
// the target is untouched and the new file is gone. Blocks until the end.
DownloadResult DownloadLanguageFile(const QUrl& url, const QString& targetPath,
                                    const QString& extraCaFile, DownloadObserver& observer,
                                    const DownloadLimits& limits = {});

} // namespace scrivo
