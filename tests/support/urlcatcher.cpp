// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/urlcatcher.h"

#include <QDesktopServices>

namespace scrivo::test
{

ScopedUrlCatcher::ScopedUrlCatcher(QStringList schemes) : m_schemes(std::move(schemes))
{
    // Each scheme goes to this object's open slot, named by string; the destructor hands every
    // scheme back to the default.
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

ScopedUrlCatcher::~ScopedUrlCatcher()
{
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace scrivo::test
