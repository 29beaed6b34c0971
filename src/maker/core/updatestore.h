// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace scrivo
{

// The per-user store of the update check: "update.ini" in the folder
// company/product under the XDG configuration home, apart from settings.ini
// (which may sit beside the executable). Section "Settings":
//   ShowUpdate            1 notifications on, 0 off (default 1)
//   LastUpdateCheck       the date of the last request as short date text
//   LastUpdateCheckCount  requests made on that date (default 0)
//   CurrentVersion        the version of the last valid answer
//   CurrentURL            its download address, scrambled
// Values that cannot be read give their defaults; writes replace the file
// atomically and a failed write is ignored (the check must never stop the
// application).
class UpdateStore
{
public:
    // Raises ScrivoError when path is empty (no configuration home known).
    explicit UpdateStore(const QString& path);
    ~UpdateStore();
    UpdateStore(const UpdateStore&) = delete;
    UpdateStore& operator=(const UpdateStore&) = delete;

    static QString pathFor(const QString& configHome, const QString& companyName,
                           const QString& productName);

    int showUpdate() const;
    void setShowUpdate(int value);
    QString lastUpdateCheck() const;
    int lastUpdateCheckCount() const;
    void setLastUpdateCheck(const QString& date, int count);
    QString currentVersion() const;
    void setCurrentVersion(const QString& version);
    // Unscrambled on reading, scrambled on writing.
    QString currentUrl() const;
    void setCurrentUrl(const QString& url);

private:
    QString text(const char* key) const;
    int number(const char* key, int fallback) const;
    void write(const char* key, const QString& value);

    std::unique_ptr<QSettings> m_settings;
};

// The stored form of a download address. It only keeps the address from
// being read or edited at a glance; it protects nothing.
QString scrambleUrl(const QString& url);
// The address back; empty for text that is not a scrambled address.
QString unscrambleUrl(const QString& scrambled);

} // namespace scrivo
