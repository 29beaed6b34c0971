// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/catalogue.h"

#include "common/core/translation.h"

#include <QDir>
#include <QFileInfo>

namespace scrivo
{
namespace
{

const QString kTessdataKey = QStringLiteral("Tessdata");
const QString kMultilingualKey = QStringLiteral("Multilingual");
const QString kDefaultLanguage = QStringLiteral("English");
const QString kSuffix = QStringLiteral(".traineddata");
// The orientation-and-script data shares the folder but is no language.
const QString kOrientationData = QStringLiteral("osd");

} // namespace

LanguageCatalogue::LanguageCatalogue(SettingsAccess& settings, QString tessdataDir)
    : m_settings(settings), m_tessdataDir(std::move(tessdataDir))
{
}

LanguageList LanguageCatalogue::refresh()
{
    m_installed.clear();
    if (QFileInfo(m_tessdataDir).isDir())
        FindTrainedDataFiles(m_tessdataDir);

    QString remembered = m_settings.read(kTessdataKey);
    if (remembered.isEmpty())
        remembered = kDefaultLanguage;

    LanguageList list;
    for (qsizetype i = 0; i < m_installed.size(); ++i) {
        list.shownNames += TranslateText(m_installed.at(i));
        if (m_installed.at(i) == remembered)
            list.selectedIndex = int(i);
    }
    if (list.selectedIndex < 0 && !m_installed.isEmpty())
        list.selectedIndex = 0;
    return list;
}

void LanguageCatalogue::FindTrainedDataFiles(const QString& folder)
{
    // The engine opens <entry>.traineddata by its exact name, so the pattern
    // matches case-sensitively; the case-insensitive order keeps the list in
    // the same order on every file system.
    QDir dir(folder, u'*' + kSuffix, QDir::Name | QDir::IgnoreCase,
             QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    const QFileInfoList files = dir.entryInfoList();
    for (const QFileInfo& file : files) {
        const QString entry = file.completeBaseName();
        if (entry != kOrientationData)
            m_installed += entry;
    }
}

void LanguageCatalogue::selectLanguage(int selectedIndex)
{
    if (selectedIndex >= 0 && selectedIndex < m_installed.size())
        m_settings.write(kTessdataKey, m_installed.at(selectedIndex));
}

void LanguageCatalogue::setMultilingual(bool on)
{
    m_settings.write(kMultilingualKey, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

QString LanguageCatalogue::BuildLanguageString(bool multilingual, int selectedIndex) const
{
    if (multilingual)
        return m_installed.join(u'+');
    if (selectedIndex >= 0 && selectedIndex < m_installed.size())
        return m_installed.at(selectedIndex);
    return QString();
}

// The blank line between the warning and its detail is "\n\n": Qt's message
// box breaks lines only at LF, and a lone CR would run the two together.
bool LanguageCatalogue::checkSelectedLanguage(int selectedIndex, const WarningHandler& warn) const
{
    const QString caption = TranslateText(QStringLiteral("WARNING"));
    if (selectedIndex < 0 || selectedIndex >= m_installed.size()) {
        warn(caption, TranslateText(QStringLiteral("No item selected!")));
        return false;
    }
    const QString path = m_tessdataDir + u'/' + m_installed.at(selectedIndex) + kSuffix;
    if (!QFileInfo::exists(path)) {
        warn(caption, TranslateText(QStringLiteral("Trained data file is missing!")) +
                          QStringLiteral("\n\n") +
                          TranslateText(QStringLiteral("Please reinstall the software.")));
        return false;
    }
    if (HasEngineReservedChars(m_installed.at(selectedIndex))) {
        warn(caption, TranslateText(QStringLiteral("The filename contains invalid characters!")) +
                          QStringLiteral("\n\n") + path);
        return false;
    }
    return true;
}

bool HasEngineReservedChars(const QString& entryName)
{
    return entryName.contains(u'+') || entryName.startsWith(u'~');
}

} // namespace scrivo
