// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/core/updatestore.h"

#include "common/core/error.h"

#include <QSettings>
#include <algorithm>

namespace scrivo
{

UpdateStore::UpdateStore(const QString& path)
{
    if (path.isEmpty())
        throw ScrivoError(QStringLiteral("The update store has no place to live."));
    // QSettings writes through a new file renamed over the old one.
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Writes are replaced atomically; in QSettings a failed atomic sync shows only in status(),
    // which is never read here.
    m_settings->setAtomicSyncRequired(true);
}

UpdateStore::~UpdateStore() = default;

QString UpdateStore::pathFor(const QString& configHome, const QString& companyName,
                             const QString& productName)
{
    // An empty home yields an empty path, which the constructor then rejects.
    if (configHome.isEmpty())
        return {};
    return configHome + u'/' + companyName + u'/' + productName + QStringLiteral("/update.ini");
}

QString UpdateStore::text(const char* key) const
{
    const QVariant value = m_settings->value(QStringLiteral("Settings/") + QLatin1String(key));
    // Only string values count: an INI value that QSettings reads back as a list, such as one with
    // a comma, is treated as absent.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

int UpdateStore::number(const char* key, int fallback) const
{
    bool ok = false;
    const int value = text(key).toInt(&ok);
    // Example: a ShowUpdate of "yes" reads as the fallback 1.
    return ok ? value : fallback;
}

void UpdateStore::write(const char* key, const QString& value)
{
    m_settings->setValue(QStringLiteral("Settings/") + QLatin1String(key), value);
    // Each write syncs at once, so a check that stops later keeps what was already written.
    m_settings->sync();
}

int UpdateStore::showUpdate() const
{
    return number("ShowUpdate", 1);
}

void UpdateStore::setShowUpdate(int value)
{
    write("ShowUpdate", QString::number(value));
}

QString UpdateStore::lastUpdateCheck() const
{
    return text("LastUpdateCheck");
}

int UpdateStore::lastUpdateCheckCount() const
{
    return number("LastUpdateCheckCount", 0);
}

void UpdateStore::setLastUpdateCheck(const QString& date, int count)
{
    // The date is only staged here; the write of the count then syncs both together in one file
    // replacement.
    m_settings->setValue(QStringLiteral("Settings/LastUpdateCheck"), date);
    write("LastUpdateCheckCount", QString::number(count));
}

QString UpdateStore::currentVersion() const
{
    return text("CurrentVersion");
}

void UpdateStore::setCurrentVersion(const QString& version)
{
    write("CurrentVersion", version);
}

QString UpdateStore::currentUrl() const
{
    return unscrambleUrl(text("CurrentURL"));
}

void UpdateStore::setCurrentUrl(const QString& url)
{
    write("CurrentURL", scrambleUrl(url));
}

// Base64 of the address's UTF-8 bytes in reverse order.
QString scrambleUrl(const QString& url)
{
    QByteArray bytes = url.toUtf8();
    // Example: "ab" becomes the bytes "ba", stored as "YmE=".
    std::reverse(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64());
}

QString unscrambleUrl(const QString& scrambled)
{
    // Characters outside Latin-1 become "?", which is not Base64, so such text gives empty; empty
    // text decodes to empty.
    auto decoded = QByteArray::fromBase64Encoding(scrambled.toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = *decoded;
    std::reverse(bytes.begin(), bytes.end());
    // Reversing again restores the original byte order before the bytes are read as UTF-8.
    return QString::fromUtf8(bytes);
}

} // namespace scrivo
