// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/core/formpost.h"
#include "maker/core/makerserver.h"

#include <QString>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace scrivo
{

// The value of a tagged line "<tag>value</tag>" (the tag in lower case, the
// comparison case-sensitive, nothing before or after); empty when the line
// or the tag is empty or the line is not tagged that way.
QString ReadTag(const QString& line, const QString& tag);

// A server answer to the update check. Lines 0, 1, 3 and 5 carry the tags
// "version", "url", "result" and "important"; "result" must be 0 or 1, and
// an answer that begins with "ERROR" or has no line 3 is invalid.
struct UpdateAnswer {
    bool valid = false;
    QString version;
    QString url;
    QString important; // empty when line 5 is missing
};
UpdateAnswer parseUpdateAnswer(const QString& text);

// Whether an answer's version calls for the notice: it differs from the
// running "major.minor" and is a number once its dots are removed. Any
// difference counts, older versions too: the server names the version the
// user should have.
bool isOfferedVersion(const QString& serverVersion, const QString& runningVersion);

// Everything one check needs, gathered on the user-interface thread.
struct UpdateCheckRequest {
    QString appName; // title text: company " - " product
    QString version; // running major.minor
    QString os;
    QString locale;
    QString guid;
    QString today;     // the current date as the user's short date text
    QString storePath; // the update store (see UpdateStore)
    QUrl url;          // https address of the check
    QString extraCaFile;
    int timeoutMs = kUpdateCheckTimeoutMs;
};

// The form fields of the request, in the order the server expects them.
FormFields updateCheckFields(const UpdateCheckRequest& request);

struct UpdateCheckResult {
    bool enableMenu = false; // the "Update Notifications" item may be used
    bool showNotice = false;
    int showUpdate = 1;
    QString serverVersion;
    QString downloadUrl;
    QString announcement; // trimmed; shown when not empty
};

// One update check with its daily limits: at most five requests and three
// notices per calendar day (the date text), nothing when notifications are
// off. Any failure (no answer, invalid answer, store problems) gives a
// result with neither menu nor notice; nothing is raised.
UpdateCheckResult CheckNow(const UpdateCheckRequest& request,
                           const std::atomic<bool>* cancel = nullptr);

// Runs CheckNow once on its own thread. The owner polls isCheckFinished on
// the user-interface thread and reads result() only after it turned true;
// destroying the checker cancels a running post and waits for the thread.
class TChecker : public QThread
{
public:
    explicit TChecker(UpdateCheckRequest request, QObject* parent = nullptr);
    ~TChecker() override;

    bool isCheckFinished() const { return m_finished.load(std::memory_order_acquire); }
    const UpdateCheckResult& result() const { return m_result; }

protected:
    void run() override { Execute(); }

private:
    void Execute();

    UpdateCheckRequest m_request;
    UpdateCheckResult m_result;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_cancel{false};
};

} // namespace scrivo
