// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/curlsession.h"

#include "common/core/error.h"

#include <QFile>
#include <curl/curl.h>
#include <mutex>

namespace scrivo
{
namespace
{

// call_once makes curl_global_init run a single time per process, even when sessions are created
// on several pool threads at once; it has to happen before curl_easy_init.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Gives an empty array when the file cannot be opened, so an unreadable default bundle adds
// nothing to the blob.
QByteArray readWhole(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// libcurl's write callback, with user pointing at m_sink. An empty sink accepts every byte and
// keeps none. Returning less than size * count makes libcurl end the transfer.
size_t receiveBody(char* data, size_t size, size_t count, void* user)
{
    const auto& sink = *static_cast<const CurlSession::BodySink*>(user);
    const size_t bytes = size * count;
    if (sink && !sink(data, bytes))
        return 0; // libcurl ends the transfer with a write error
    return bytes;
}

// libcurl's progress callback, with user being the flag from setCancelFlag or null. A non-zero
// return makes curl_easy_perform stop with an abort error, which perform then raises.
int reportProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load(std::memory_order_acquire) ? 1 : 0;
}

} // namespace

CurlSession::CurlSession(const QUrl& url, const QString& extraCaFile)
{
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty())
        throw ScrivoError(
            QStringLiteral("Only https addresses are used: %1").arg(url.toDisplayString()));
    initialiseCurlOnce();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw ScrivoError(QStringLiteral("The network library cannot be started."));
    // Kept as a member because perform puts it at the front of every error message it raises.
    m_url = url.toEncoded();
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorText);
    // NOSIGNAL stops libcurl from using signals for its time-outs, which matters because sessions
    // run on pool threads.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_sink);
    // The progress callback is only called while NOPROGRESS is off. With null data, reportProgress
    // returns 0 until setCancelFlag supplies a flag.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, nullptr);
    // Must come after curl_easy_init, because it asks the handle for its default bundle path.
    applyTrustedCertificates(extraCaFile);
}

CurlSession::~CurlSession()
{
    // The handle is cleaned up before the header list is freed, since the handle still points at
    // that list.
    curl_easy_cleanup(m_curl);
    curl_slist_free_all(m_headers);
}

void CurlSession::applyTrustedCertificates(const QString& extraCaFile)
{
    if (extraCaFile.isEmpty())
        return;
    QFile extra(extraCaFile);
    if (!extra.open(QIODevice::ReadOnly))
        return; // the system's store alone then decides
    // A certificate blob replaces libcurl's default bundle, so the system's
    // bundle goes first and the extra issuer is appended to it.
    char* systemBundle = nullptr;
    // CURLINFO_CAINFO reports the bundle path libcurl uses by default, and that file's bytes start
    // m_caBundle.
    if (curl_easy_getinfo(m_curl, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle)
        m_caBundle = readWhole(systemBundle);
    m_caBundle += '\n' + extra.readAll();
    // With CURL_BLOB_NOCOPY libcurl reads m_caBundle's bytes in place, so the member must stay
    // unchanged while the handle is used.
    curl_blob blob{m_caBundle.data(), size_t(m_caBundle.size()), CURL_BLOB_NOCOPY};
    curl_easy_setopt(m_curl, CURLOPT_CAINFO_BLOB, &blob);
}

void CurlSession::setTimeouts(int connectMs, int totalMs)
{
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, long(totalMs));
}

void CurlSession::setCancelFlag(const std::atomic<bool>* cancel)
{
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
}

void CurlSession::setBodySink(BodySink sink)
{
    m_sink = std::move(sink);
}

void CurlSession::setFormBody(const QByteArray& body)
{
    // The size is set before COPYPOSTFIELDS so libcurl copies exactly that many bytes instead of
    // measuring a C string. The copy lets body be destroyed right after this call, and setting
    // post fields makes the exchange a POST.
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(m_curl, CURLOPT_COPYPOSTFIELDS, body.constData());
    // A small form is sent at once instead of waiting for "100 Continue".
    addHeader("Expect:");
}

void CurlSession::addHeader(const QByteArray& header)
{
    // Every call appends to the same list and passes it again, so headers added before or after
    // setFormBody are all kept. The list lives until the destructor frees it.
    m_headers = curl_slist_append(m_headers, header.constData());
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
}

void CurlSession::perform()
{
    // Cleared first so that text left over from an earlier attempt on this handle is not reported
    // for this one.
    m_errorText[0] = '\0';
    const CURLcode code = curl_easy_perform(m_curl);
    if (code == CURLE_OK)
        return;
    const char* detail = m_errorText[0] ? m_errorText : curl_easy_strerror(code);
    const QString message =
        QString::fromUtf8(m_url) + QStringLiteral(": ") + QString::fromUtf8(detail);
    curl_off_t connectMicroseconds = 0;
    // The connect time is given in microseconds and stays 0 when no connection was ever made.
    curl_easy_getinfo(m_curl, CURLINFO_CONNECT_TIME_T, &connectMicroseconds);
    // Example: a time-out with connect time 0 expired before any connection and counts as
    // unreachable. A time-out with connect time 40000 happened after connecting and is a plain
    // ScrivoError.
    const bool neverConnected = code == CURLE_COULDNT_RESOLVE_HOST ||
                                code == CURLE_COULDNT_RESOLVE_PROXY ||
                                code == CURLE_COULDNT_CONNECT ||
                                (code == CURLE_OPERATION_TIMEDOUT && connectMicroseconds == 0);
    if (neverConnected)
        throw ServerUnreachable(message);
    throw ScrivoError(message);
}

long CurlSession::statusCode() const
{
    long status = 0;
    // Stays 0 when no answer arrived.
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

QByteArray CurlSession::contentType() const
{
    char* type = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &type);
    // Copied into a QByteArray because libcurl owns the string it returns.
    return type ? QByteArray(type) : QByteArray();
}

} // namespace scrivo
