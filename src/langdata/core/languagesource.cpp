// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/languagesource.h"

#include "maker/core/makerserver.h"

#include <QRegularExpression>

namespace scrivo
{
namespace
{

// The repository's names: ISO 639-2 codes with an optional script or
// variant ("chi_sim", "aze_cyrl", "frk"), nothing that could leave the folder
// or change the address.
bool isRepositoryName(const QString& codeFile)
{
    static const QRegularExpression kName(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{3}(_[a-z]+)*\\.traineddata")));
    return kName.match(codeFile).hasMatch();
}

} // namespace

QUrl languageSourceUrl(const MakerServer& server, const QString& languageName,
                       const QString& codeFile)
{
    if (!server.isDefault())
        return server.languageDownloadUrl(languageName);
    if (!isRepositoryName(codeFile))
        return QUrl();
    return QUrl(QString::fromLatin1(kTrainedDataRepository) + codeFile, QUrl::StrictMode);
}

} // namespace scrivo
