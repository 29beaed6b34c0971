// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/browsermessage.h"

#include "common/core/translation.h"
#include "common/core/urlopener.h"

#include <QMessageBox>

namespace scrivo
{

void showUnopenedAddress(QWidget* parent, const QString& address)
{
    // A modal warning with a translated title and text, with the address added after a blank line.
    QMessageBox box(
        QMessageBox::Warning, TranslateText(QStringLiteral("WARNING")),
        TranslateText(QStringLiteral("No web browser could be opened. The address is:")) +
            QStringLiteral("\n\n") + address,
        QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("BrowserMessageBox"));
    // Plain text shows the address exactly as written, so characters such as "<" are not taken as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void openInBrowserOrTell(QWidget* parent, const QUrl& url)
{
    // Only a web address is worth copying; any other scheme is refused quietly.
    const QString scheme = url.scheme().toLower();
    // This repeats OpenInBrowser's scheme check, so the box appears only for an accepted address
    // that no browser took; an ftp address returns false with no message.
    const bool web = url.isValid() && (scheme == u"https" || scheme == u"http");
    if (!OpenInBrowser(url) && web)
        showUnopenedAddress(parent, url.toString());
}

} // namespace scrivo
