// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>

namespace scrivo
{

// The chooser's flag pictures, one per interface language name. Country
// flags are drawn from the colour emoji font; the few flags the font lacks
// (and the neutral flag of every other name) are painted here.
class FlagImageList : public QObject
{
    Q_OBJECT
public:
    explicit FlagImageList(QObject* parent = nullptr);

    // The image name of a language name ("German" -> "de"); "xx" for names
    // without a flag of their own. Exact, case-sensitive comparison.
    static QString imageNameFor(const QString& languageName);

    QSize imageSize() const { return m_size; }
    QPixmap flag(const QString& languageName);
    QIcon icon(const QString& languageName) { return QIcon(flag(languageName)); }

private:
    QPixmap render(const QString& imageName) const;

    QSize m_size;
    QHash<QString, QPixmap> m_cache;
};

} // namespace scrivo
