#include "langdata/core/downloadclient.h"

#include "langdata/core/languagefilewriter.h"

#include <QByteArray>
#include <QFile>
#include <chrono>
#include <curl/curl.h>
#include <mutex>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace scrivo
{
namespace
{

using Clock = std::chrono::steady_clock;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

// One easy handle that asks for one address at a time and streams every
// non-redirect body into the writer.
class Transfer
{
public:
    Transfer(LanguageFileWriter& writer, DownloadObserver& observer, const DownloadLimits& limits,
             const QString& extraCaFile)
        : m_writer(writer), m_observer(observer), m_limits(limits),
          m_caFile(QFile::encodeName(extraCaFile))
    {
    }
    ~Transfer()
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool setUp();
    CURLcode fetch(const QUrl& url);
    long status() const;
    QUrl redirectTarget() const;
    QString failure(CURLcode code) const;

private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onTick(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static CURLcode onSslContext(CURL*, void* context, void* caFile);
    size_t takeBody(const char* data, size_t size);
    bool keepGoing();
    // Ends the transfer from a callback with reason as its failure.
    size_t refuse(const QString& reason);

    LanguageFileWriter& m_writer;
    DownloadObserver& m_observer;
    const DownloadLimits& m_limits;
    QByteArray m_caFile;
    CURL* m_curl = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    QString m_abortReason;
    Clock::time_point m_lastData;
    bool m_chunked = false;
    bool m_encoded = false;
    qint64 m_received = 0;
};

bool Transfer::setUp()
{
    initCurlOnce();
    m_curl = curl_easy_init();
    if (!m_curl)
        return false;
    CURL* c = m_curl;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so that each target is
    // checked and reported before it is asked for.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_limits.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &Transfer::onSslContext);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, m_caFile.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::onTick);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    return true;
}

CURLcode Transfer::fetch(const QUrl& url)
{
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(m_curl, CURLOPT_URL, address.constData());
    m_errorBuffer[0] = '\0';
    m_lastData = Clock::now();
    return curl_easy_perform(m_curl);
}

long Transfer::status() const
{
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

QUrl Transfer::redirectTarget() const
{
    const char* target = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_REDIRECT_URL, &target);
    return target ? QUrl::fromEncoded(QByteArray(target), QUrl::StrictMode) : QUrl();
}

QString Transfer::failure(CURLcode code) const
{
    if (!m_abortReason.isEmpty())
        return m_abortReason;
    if (m_errorBuffer[0] != '\0')
        return QString::fromUtf8(m_errorBuffer).trimmed();
    return QString::fromUtf8(curl_easy_strerror(code));
}

size_t Transfer::refuse(const QString& reason)
{
    if (m_abortReason.isEmpty())
        m_abortReason = reason;
    return 0;
}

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
        const QByteArray coding = line.mid(17).trimmed();
        transfer->m_encoded = transfer->m_encoded || (!coding.isEmpty() && coding != "identity");
    }
    return size * count;
}

size_t Transfer::onBody(char* data, size_t size, size_t count, void* self)
{
    return static_cast<Transfer*>(self)->takeBody(data, size * count);
}

size_t Transfer::takeBody(const char* data, size_t size)
{
    m_lastData = Clock::now();
    // The bodies of redirects are not the file.
    if (isRedirect(status()))
        return size;
    m_received += qint64(size);
    if (m_received > m_limits.maxBytes)
        return refuse(QStringLiteral("The answer is larger than any language file."));
    if (!m_writer.write(data, qint64(size)))
        return refuse(m_writer.error());
    curl_off_t length = -1;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    m_observer.progressed(HttpWork(m_received, length, m_chunked, m_encoded));
    if (m_observer.cancelRequested())
        return refuse(QStringLiteral("The download was cancelled."));
    return size;
}

int Transfer::onTick(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(self)->keepGoing() ? 0 : 1;
}

bool Transfer::keepGoing()
{
    if (m_observer.cancelRequested()) {
        refuse(QStringLiteral("The download was cancelled."));
        return false;
    }
    // Until the request is on its way, the connection time-out is in charge.
    curl_off_t requestSent = 0;
    curl_easy_getinfo(m_curl, CURLINFO_PRETRANSFER_TIME_T, &requestSent);
    if (requestSent == 0)
        m_lastData = Clock::now();
    if (Clock::now() - m_lastData > std::chrono::milliseconds(m_limits.stallTimeoutMs)) {
        refuse(QStringLiteral("No data arrived for %1 seconds.")
                   .arg(double(m_limits.stallTimeoutMs) / 1000.0));
        return false;
    }
    return true;
}

// The extra issuer is added to the store curl has already filled with the
// system's, so both are trusted.
CURLcode Transfer::onSslContext(CURL*, void* context, void* caFile)
{
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    if (X509_STORE_load_file(store, static_cast<const char*>(caFile)) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

DownloadResult failed(DownloadResult result, const QString& error)
{
    result.error = error;
    return result;
}

} // namespace

DownloadProgress HttpWork(qint64 workCount, qint64 contentLength, bool chunked, bool encoded)
{
    if (chunked || encoded || contentLength <= 0)
        return {};
    const qint64 percent = 100 * workCount / contentLength;
    return {false, int(qBound(qint64(0), percent, qint64(100)))};
}

DownloadResult DownloadLanguageFile(const QUrl& url, const QString& targetPath,
                                    const QString& extraCaFile, DownloadObserver& observer,
                                    const DownloadLimits& limits)
{
    DownloadResult result;
    result.lastRequestedUrl = url;
    if (!isWebAddress(url))
        return failed(result, QStringLiteral("Only http and https addresses are fetched."));
    observer.addressRequested(url);
    LanguageFileWriter writer(targetPath);
    if (!writer.open())
        return failed(result, writer.error());
    Transfer transfer(writer, observer, limits, extraCaFile);
    if (!transfer.setUp())
        return failed(result, QStringLiteral("The network library could not be started."));
    QUrl current = url;
    for (int redirects = 0;; ++redirects) {
        const CURLcode code = transfer.fetch(current);
        if (code != CURLE_OK)
            return failed(result, transfer.failure(code));
        if (!isRedirect(transfer.status()))
            break;
        const QUrl next = transfer.redirectTarget();
        if (next.isEmpty())
            return failed(result, QStringLiteral("The server redirected to no usable address."));
        result.lastRequestedUrl = next;
        observer.addressRequested(next);
        if (!isWebAddress(next))
            return failed(result, QStringLiteral("A redirect to an address other than http or "
                                                 "https was refused."));
        if (redirects >= limits.maxRedirects)
            return failed(result,
                          QStringLiteral("More than %1 redirects.").arg(limits.maxRedirects));
        current = next;
    }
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
