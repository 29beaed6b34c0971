#include "common/ui/browsermessage.h"

#include "common/core/makerserver.h"
#include "common/core/translation.h"

#include <QMessageBox>

namespace scrivo
{

void showUnopenedAddress(QWidget* parent, const QString& address)
{
    QMessageBox box(
        QMessageBox::Warning, TranslateText(QStringLiteral("WARNING")),
        TranslateText(QStringLiteral("No web browser could be opened. The address is:")) +
            QStringLiteral("\n\n") + address,
        QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("BrowserMessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void openInBrowserOrTell(QWidget* parent, const QUrl& url)
{
    if (!OpenInBrowser(url))
        showUnopenedAddress(parent, url.toString());
}

} // namespace scrivo
