/*
 * Turns the window's own image names into freedesktop icon names and loads them from the icon
 * theme. When no real theme is set, Adwaita is chosen once. themeIcon makes sure of the theme
 * before each lookup. It then tries the plain name and, failing that, its "-symbolic" form.
 */
#include "app/ui/themeicons.h"

#include <QHash>

namespace scrivo
{
namespace
{

// Outside a desktop session Qt knows no theme; Adwaita is installed with the
// application's dependencies.
void ensureTheme()
{
    // A function-local static is initialised once, on the first call, even with several threads;
    // later calls only read it.
    static const bool done = [] {
        // "hicolor" is only the fallback theme, so here it counts as no theme.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

const QHash<QString, QString>& freedesktopNames()
{
    // Several image names may share one icon: "pdf48" and "word48" both give x-office-document.
    // The table is built on first use.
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
        {QStringLiteral("rotate-transform"), QStringLiteral("view-refresh")},
        {QStringLiteral("flip-vertical"), QStringLiteral("object-flip-vertical")},
        {QStringLiteral("flip-horizontal"), QStringLiteral("object-flip-horizontal")},
    };
    return names;
}

} // namespace

QIcon themeIcon(const QString& imageName)
{
    ensureTheme();
    // value() gives an empty string for an unknown image name, and so a null icon.
    const QString name = freedesktopNames().value(imageName);
    if (name.isEmpty())
        return QIcon();
    // Newer Adwaita releases carry only the symbolic forms of most actions.
    QIcon icon = QIcon::fromTheme(name);
    // When neither form is in the theme, the icon stays null.
    if (icon.isNull())
        icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    return icon;
}

} // namespace scrivo
