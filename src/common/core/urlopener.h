// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>
#include <functional>

namespace scrivo
{

// Hands a web address to the desktop's default browser. Only https
// addresses with a host are ever passed on; anything else is refused.
// Returns whether the address was handed over (false also when no browser
// took it).
bool openSecureUrl(const QUrl& url);

// The same for an http or https address (the maker's own pages).
bool openWebUrl(const QUrl& url);

// Opens an http or https address in the user's browser. False when the
// scheme is refused or no browser took the address.
bool OpenInBrowser(const QUrl& url);

// What openSecureUrl hands an address to. The default asks the desktop
// (QDesktopServices::openUrl); tests install a function that records the
// address instead of starting a browser.
using UrlOpener = std::function<bool(const QUrl&)>;

// Installs opener (an empty function restores the desktop) and returns
// the previous one.
UrlOpener setUrlOpener(UrlOpener opener);

// Installs an opener for the lifetime of the object.
class ScopedUrlOpener
{
public:
    explicit ScopedUrlOpener(UrlOpener opener) : m_previous(setUrlOpener(std::move(opener))) {}
    ~ScopedUrlOpener() { setUrlOpener(std::move(m_previous)); }
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener m_previous;
};

} // namespace scrivo
