// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace scrivo
{

// Says that no web browser took address, and shows the address as
// selectable text so that it can be copied into a browser by hand (the box's
// objectName is "BrowserMessageBox").
void showUnopenedAddress(QWidget* parent, const QString& address);

// Opens url in the user's browser (OpenInBrowser); when no browser takes an
// http or https address, tells where it leads instead. Other schemes are
// refused without a word.
void openInBrowserOrTell(QWidget* parent, const QUrl& url);

} // namespace scrivo
