// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/themeicons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace scrivo
{
namespace
{

// Outside a desktop session Qt knows no theme; Adwaita is installed with the
// application's dependencies.
void ensureTheme()
{
    static const bool done = [] {
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

const QHash<QString, QString>& freedesktopNames()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("folder48"), QStringLiteral("document-open")},
        {QStringLiteral("paste-image"), QStringLiteral("edit-paste")},
        {QStringLiteral("scanner"), QStringLiteral("scanner")},
        {QStringLiteral("save48"), QStringLiteral("document-save")},
        {QStringLiteral("sign-right"), QStringLiteral("media-playback-start")},
        {QStringLiteral("stop"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("world_add"), QStringLiteral("folder-download")},
        {QStringLiteral("image"), QStringLiteral("image-x-generic")},
        {QStringLiteral("text"), QStringLiteral("text-x-generic")},
        {QStringLiteral("exit"), QStringLiteral("application-exit")},
        {QStringLiteral("help"), QStringLiteral("help-browser")},
        {QStringLiteral("flag"), QStringLiteral("preferences-desktop-locale")},
        {QStringLiteral("feedback"), QStringLiteral("mail-send")},
        {QStringLiteral("about"), QStringLiteral("help-about")},
        {QStringLiteral("pdf48"), QStringLiteral("x-office-document")},
        {QStringLiteral("word48"), QStringLiteral("x-office-document")},
        {QStringLiteral("rotate-right"), QStringLiteral("object-rotate-right")},
        {QStringLiteral("rotate-left"), QStringLiteral("object-rotate-left")},
        {QStringLiteral("flip-vertical"), QStringLiteral("object-flip-vertical")},
        {QStringLiteral("flip-horizontal"), QStringLiteral("object-flip-horizontal")},
    };
    return names;
}

// The theme has quarter turns only (its circular arrow means "reload"): a
// half turn is an arc over the top with the arrow head pointing down on the
// right, the path the top of the picture takes.
QIcon halfTurnIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = size / 16.0;
        painter.setPen(QPen(QColor(0x3d, 0x3d, 0x3d), 1.6 * unit, Qt::SolidLine, Qt::RoundCap));
        const QRectF circle(2.5 * unit, 3.5 * unit, 11 * unit, 11 * unit);
        painter.drawArc(circle, 180 * 16, -180 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3d, 0x3d, 0x3d));
        const qreal tipX = circle.right();
        const qreal tipY = circle.center().y() + 3.5 * unit;
        painter.drawPolygon(
            QPolygonF({QPointF(tipX - 3 * unit, tipY - 3.5 * unit),
                       QPointF(tipX + 3 * unit, tipY - 3.5 * unit), QPointF(tipX, tipY)}));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon themeIcon(const QString& imageName)
{
    ensureTheme();
    if (imageName == QStringLiteral("rotate-transform"))
        return halfTurnIcon();
    const QString name = freedesktopNames().value(imageName);
    if (name.isEmpty())
        return QIcon();
    // Newer Adwaita releases carry only the symbolic forms of most actions.
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    return icon;
}

} // namespace scrivo
