// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/downloadclient.h"

#include "common/core/curlsession.h"
#include "common/core/error.h"
#include "langdata/core/languagefilewriter.h"

#include <QByteArray>
#include <QScopeGuard>
#include <chrono>
#include <curl/curl.h>
#include <limits>

namespace scrivo
{
namespace
{

using Clock = std::chrono::steady_clock;

// The status codes treated as redirects, which the loop in DownloadLanguageFile follows one at a
// time. Any other 3xx, such as 304, ends that loop and then fails the 2xx check.
bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Asks for one address after the other through the application's one way to
// the network (HTTPS only, verified, TLS 1.2 or newer) and streams every
// non-redirect body into the writer.
class Transfer
{
public:
    // Keeps references to writer, observer and limits, so all three must outlive the Transfer.
    // DownloadLanguageFile guarantees this because they are its own locals and parameters.
    Transfer(LanguageFileWriter& writer, DownloadObserver& observer, const DownloadLimits& limits,
             const QString& extraCaFile)
        : m_writer(writer), m_observer(observer), m_limits(limits), m_caFile(extraCaFile)
    {
    }

    // Fails with the reason (a ScrivoError's text or the transfer's own).
    bool fetch(const QUrl& url, QString& error);
    long status() const { return m_status; }
    bool serverUnreachable() const { return m_unreachable; }
    const QUrl& redirectTarget() const { return m_redirect; }

private:
    void setUp(CurlSession& session);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onTick(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    bool takeBody(const char* data, size_t size);
    bool keepGoing();
    // Ends the transfer from a callback with reason as its failure.
    bool refuse(const QString& reason);

    // The fields below are shared by the libcurl callbacks and fetch. m_curl is set only while
    // perform runs. m_abortReason keeps the first reason a callback gave. m_lastData is the clock
    // for the stall check. m_received sums the body bytes of every non-redirect answer.
    LanguageFileWriter& m_writer;
    DownloadObserver& m_observer;
    const DownloadLimits& m_limits;
    QString m_caFile;
    CURL* m_curl = nullptr;
    QString m_abortReason;
    Clock::time_point m_lastData;
    bool m_chunked = false;
    bool m_encoded = false;
    qint64 m_received = 0;
    bool m_unreachable = false;
    long m_status = 0;
    QUrl m_redirect;
};

// FAILONERROR makes libcurl fail on HTTP 400 and above, so those answers end in fetch's catch
// blocks instead of reaching the file. The size limit is checked twice: MAXFILESIZE refuses an
// announced length early, and takeBody also counts bytes, because a chunked answer announces none.
// ACCEPT_ENCODING makes libcurl decode gzip or deflate, so the bytes counted are decoded bytes.
void Transfer::setUp(CurlSession& session)
{
    session.setTimeouts(m_limits.connectTimeoutMs, 0);
    session.setBodySink([this](const char* data, size_t size) { return takeBody(data, size); });
    CURL* c = session.handle();
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::onTick);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
}

// Each call asks for one address in a fresh session and does not follow redirects itself. Status
// and redirect target are reset first, so they describe only this hop. The stall clock starts when
// the request starts. The scope guard clears m_curl on every exit, so callbacks never see a handle
// that is gone.
bool Transfer::fetch(const QUrl& url, QString& error)
{
    m_status = 0;
    m_redirect = QUrl();
    try {
        CurlSession session(url, m_caFile);
        m_curl = session.handle();
        setUp(session);
        m_lastData = Clock::now();
        const auto forget = qScopeGuard([this] { m_curl = nullptr; });
        session.perform();
        m_status = session.statusCode();
        const char* target = nullptr;
        // Because redirects are not followed here, libcurl reports the Location it would go to.
        // The pointer stays null when the answer names none.
        curl_easy_getinfo(m_curl, CURLINFO_REDIRECT_URL, &target);
        if (target)
            m_redirect = QUrl::fromEncoded(QByteArray(target), QUrl::StrictMode);
        return true;
    } catch (const ServerUnreachable& failure) {
        // When a callback refused the transfer, libcurl reports its own abort, not the real cause.
        // So the stored reason takes precedence, and the server does not count as unreachable in
        // that case.
        m_unreachable = m_abortReason.isEmpty();
        error = m_abortReason.isEmpty() ? failure.message() : m_abortReason;
        return false;
    } catch (const ScrivoError& failure) {
        error = m_abortReason.isEmpty() ? failure.message() : m_abortReason;
        return false;
    }
}

// libcurl calls this once per header line. A status line ("http/...") resets both flags, so they
// always describe the latest response. Returning any count other than size * count would make
// libcurl abort.
size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<Transfer*>(self);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed().toLower();
    transfer->m_lastData = Clock::now();
    if (line.startsWith("http/")) {
        transfer->m_chunked = false;
        transfer->m_encoded = false;
    } else if (line.startsWith("transfer-encoding:")) {
        transfer->m_chunked = transfer->m_chunked || line.contains("chunked");
    } else if (line.startsWith("content-encoding:")) {
        // 17 is the length of "content-encoding:". For example, "Content-Encoding: gzip" gives
        // "gzip" and sets m_encoded, while "identity" or an empty value leaves it unset.
        const QByteArray coding = line.mid(17).trimmed();
        transfer->m_encoded = transfer->m_encoded || (!coding.isEmpty() && coding != "identity");
    }
    return size * count;
}

// The size check runs before the write, so an answer one byte over maxBytes never reaches the
// disk. Returning false makes libcurl abort the transfer, and fetch then reports m_abortReason.
bool Transfer::takeBody(const char* data, size_t size)
{
    m_lastData = Clock::now();
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    // The bodies of redirects are not the file.
    if (isRedirect(status))
        return true;
    m_received += qint64(size);
    if (m_received > m_limits.maxBytes)
        return refuse(QStringLiteral("The answer is larger than any language file."));
    if (!m_writer.write(data, qint64(size)))
        return refuse(m_writer.error());
    curl_off_t length = -1;
    // The content length is -1 when the server announced none, and HttpWork then shows the
    // marquee.
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    m_observer.progressed(HttpWork(m_received, length, m_chunked, m_encoded));
    if (m_observer.cancelRequested())
        return refuse(QStringLiteral("The download was cancelled."));
    return true;
}

// Keeps the first reason when several refusals happen, for example a cancel noticed in takeBody
// and again in onTick. It always returns false so callbacks can return its value directly.
bool Transfer::refuse(const QString& reason)
{
    if (m_abortReason.isEmpty())
        m_abortReason = reason;
    return false;
}

// A non-zero return from the progress callback makes libcurl abort the transfer.
int Transfer::onTick(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(self)->keepGoing() ? 0 : 1;
}

// The pretransfer time stays 0 until the request is about to be sent. Until then the stall clock
// is held at the present moment. For example, with stallTimeoutMs 30000 the message reads "No data
// arrived for 30 seconds."
bool Transfer::keepGoing()
{
    if (m_observer.cancelRequested())
        return refuse(QStringLiteral("The download was cancelled."));
    // Until the request is on its way, the connection time-out is in charge.
    curl_off_t requestSent = 0;
    curl_easy_getinfo(m_curl, CURLINFO_PRETRANSFER_TIME_T, &requestSent);
    if (requestSent == 0)
        m_lastData = Clock::now();
    if (Clock::now() - m_lastData > std::chrono::milliseconds(m_limits.stallTimeoutMs))
        return refuse(QStringLiteral("No data arrived for %1 seconds.")
                          .arg(double(m_limits.stallTimeoutMs) / 1000.0));
    return true;
}

// Takes the result by value, so lastRequestedUrl and serverUnreachable set by the caller are kept.
DownloadResult failed(DownloadResult result, const QString& error)
{
    result.error = error;
    return result;
}

} // namespace

// work is clamped to the range 0 to contentLength. For example, 500 of 2000 bytes gives 100 * 500
// / 2000 = 25. When the length is too large to multiply by 100, it divides the length by 100
// instead, which can round above 100. qMin caps that.
DownloadProgress HttpWork(qint64 workCount, qint64 contentLength, bool chunked, bool encoded)
{
    if (chunked || encoded || contentLength <= 0)
        return {};
    // Neither count is bounded by the caller (the length is the server's
    // word): scaling by 100 must not overflow near the largest number.
    const qint64 work = qBound(qint64(0), workCount, contentLength);
    constexpr qint64 kExact = std::numeric_limits<qint64>::max() / 100;
    const qint64 percent =
        contentLength <= kExact ? 100 * work / contentLength : work / (contentLength / 100);
    return {false, int(qMin(percent, qint64(100)))};
}

// With maxRedirects 9, fetches 1 to 9 may redirect. The tenth redirect is reported to the observer
// and stored in lastRequestedUrl, then refused. On every early return the writer is destroyed
// without commit.
DownloadResult DownloadLanguageFile(const QUrl& url, const QString& targetPath,
                                    const QString& extraCaFile, DownloadObserver& observer,
                                    const DownloadLimits& limits)
{
    DownloadResult result;
    result.lastRequestedUrl = url;
    observer.addressRequested(url);
    LanguageFileWriter writer(targetPath);
    if (!writer.open())
        return failed(result, writer.error());
    Transfer transfer(writer, observer, limits, extraCaFile);
    QUrl current = url;
    QString error;
    for (int redirects = 0;; ++redirects) {
        if (!transfer.fetch(current, error)) {
            result.serverUnreachable = transfer.serverUnreachable();
            return failed(result, error);
        }
        if (!isRedirect(transfer.status()))
            break;
        const QUrl next = transfer.redirectTarget();
        if (next.isEmpty())
            return failed(result, QStringLiteral("The server redirected to no usable address."));
        result.lastRequestedUrl = next;
        observer.addressRequested(next);
        if (redirects >= limits.maxRedirects)
            return failed(result,
                          QStringLiteral("More than %1 redirects.").arg(limits.maxRedirects));
        current = next;
    }
    // Only the last, non-redirect status reaches this point. Codes of 400 and above already failed
    // through FAILONERROR, so this rejects the rest, such as 1xx or 304.
    const long status = transfer.status();
    if (status < 200 || status > 299)
        return failed(result,
                      QStringLiteral("Unexpected answer from the server (HTTP %1).").arg(status));
    if (!writer.commit())
        return failed(result, writer.error());
    result.ok = true;
    return result;
}

} // namespace scrivo
