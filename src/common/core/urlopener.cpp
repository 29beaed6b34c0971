// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/urlopener.h"

#include <QDesktopServices>

namespace scrivo
{

namespace
{

// The default opener; setUrlOpener reinstalls it whenever it is given an empty function.
bool openWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

UrlOpener& currentOpener()
{
    // Created on the first call and shared by openSecureUrl, openWebUrl and setUrlOpener, so
    // installing an opener affects all of them.
    static UrlOpener opener = openWithDesktop;
    return opener;
}

} // namespace

bool openSecureUrl(const QUrl& url)
{
    // A valid URL alone is not enough: the scheme must be https and a host must be present.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return false;
    return currentOpener()(url);
}

bool openWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // Unlike openSecureUrl, this accepts http too, compares the scheme in lower case and does not
    // require a host.
    if (!url.isValid() || (scheme != u"https" && scheme != u"http"))
        return false;
    return currentOpener()(url);
}

bool OpenInBrowser(const QUrl& url)
{
    return openWebUrl(url);
}

UrlOpener setUrlOpener(UrlOpener opener)
{
    // The previous opener is moved out before the new one is stored; an empty argument is replaced
    // by the desktop opener, so the current opener is never empty.
    UrlOpener previous = std::move(currentOpener());
    currentOpener() = opener ? std::move(opener) : UrlOpener(openWithDesktop);
    return previous;
}

} // namespace scrivo
