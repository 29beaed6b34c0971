// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/core/updatecheck.h"

#include "common/core/textfile.h"
#include "maker/core/updatestore.h"

namespace scrivo
{
namespace
{

constexpr int kRequestsPerDay = 5;
constexpr int kNoticesPerDay = 3;

} // namespace

QString ReadTag(const QString& line, const QString& tag)
{
    if (line.isEmpty() || tag.isEmpty())
        return {};
    const QString open = u'<' + tag.toLower() + u'>';
    const QString close = QStringLiteral("</") + tag.toLower() + u'>';
    // Requiring room for both tags keeps the value length computed below at zero or more;
    // "<url></url>" gives an empty value.
    if (line.size() < open.size() + close.size() || !line.startsWith(open) || !line.endsWith(close))
        return {};
    return line.mid(open.size(), line.size() - open.size() - close.size());
}

UpdateAnswer parseUpdateAnswer(const QString& text)
{
    UpdateAnswer answer;
    if (text.startsWith(QStringLiteral("ERROR")))
        return answer;
    const QStringList lines = splitTextLines(text);
    if (lines.size() <= 3)
        return answer;
    const QString result = ReadTag(lines.at(3), QStringLiteral("result"));
    if (result != u"0" && result != u"1")
        return answer;
    answer.valid = true;
    // A valid answer may still carry an empty version or address when those lines lack their tags.
    answer.version = ReadTag(lines.at(0), QStringLiteral("version"));
    answer.url = ReadTag(lines.at(1), QStringLiteral("url"));
    if (lines.size() > 5)
        answer.important = ReadTag(lines.at(5), QStringLiteral("important"));
    return answer;
}

bool isOfferedVersion(const QString& serverVersion, const QString& runningVersion)
{
    bool numeric = false;
    // The copy is needed because remove changes its string; "3.10" becomes "310" and is numeric,
    // "3.1b" is not, and an empty version never counts as numeric.
    QString(serverVersion).remove(u'.').toInt(&numeric);
    return numeric && serverVersion != runningVersion;
}

FormFields updateCheckFields(const UpdateCheckRequest& request)
{
    return {{QStringLiteral("cmd"), QStringLiteral("check")},
            {QStringLiteral("appname"), request.appName},
            {QStringLiteral("version"), request.version},
            {QStringLiteral("os"), request.os},
            {QStringLiteral("local"), request.locale},
            {QStringLiteral("guid"), request.guid}};
}

UpdateCheckResult CheckNow(const UpdateCheckRequest& request, const std::atomic<bool>* cancel)
{
    try {
        // The constructor throws on an empty store path; the catch below turns that into the empty
        // result.
        UpdateStore store(request.storePath);
        UpdateCheckResult result;
        const QString lastCheck = store.lastUpdateCheck();
        const int storedCount = store.lastUpdateCheckCount();
        result.downloadUrl = store.currentUrl();
        result.showUpdate = store.showUpdate();
        const bool sameDay = lastCheck == request.today;
        // When notifications are off or the day's five requests are used up, nothing is posted,
        // but the stored address still comes back and the menu is enabled.
        if (result.showUpdate == 0 || (sameDay && storedCount >= kRequestsPerDay)) {
            result.enableMenu = true;
            return result;
        }
        // A request counts whatever its outcome.
        const int count = sameDay ? storedCount + 1 : 1;
        // The count is written before the post, so a hung or cancelled post still uses up one of
        // the day's requests.
        store.setLastUpdateCheck(request.today, count);

        PostFormOptions options;
        options.extraCaFile = request.extraCaFile;
        options.cancel = cancel;
        const UpdateAnswer answer = parseUpdateAnswer(
            PostForm(request.url, updateCheckFields(request), request.timeoutMs, options));
        if (!answer.valid)
            return {};
        result.serverVersion = answer.version;
        // The version and address are stored only from a valid answer.
        store.setCurrentVersion(answer.version);
        result.downloadUrl = answer.url;
        store.setCurrentUrl(answer.url);
        result.enableMenu = true;
        result.announcement = answer.important.trimmed();
        // On one day, requests 1 to 3 may show the notice and requests 4 and 5 still post but
        // never do; a ShowUpdate value other than 0 or 1 posts but shows no notice.
        result.showNotice = isOfferedVersion(answer.version, request.version) &&
                            result.showUpdate == 1 && (!sameDay || count <= kNoticesPerDay);
        return result;
    } catch (const std::exception&) {
        return {};
    }
}

TChecker::TChecker(UpdateCheckRequest request, QObject* parent)
    : QThread(parent), m_request(std::move(request))
{
}

TChecker::~TChecker()
{
    // The cancel flag goes to PostForm through its options; it is raised before wait so a post in
    // progress can stop rather than hold the destructor.
    m_cancel.store(true, std::memory_order_release);
    wait();
}

void TChecker::Execute()
{
    // The release store of true comes after m_result is written, so a poller that sees true
    // through the acquire load also sees the full result.
    m_finished.store(false, std::memory_order_release);
    m_result = CheckNow(m_request, &m_cancel);
    m_finished.store(true, std::memory_order_release);
}

} // namespace scrivo
