// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/statuslabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace scrivo
{

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString StatusLabel::shownText() const
{
    // One line: a message with line breaks is read as one.
    QString line = text();
    line.replace(u'\n', u' ');
    return fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
}

void StatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

void StatusLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    update();
}

// The whole message as tooltip only while the bar cuts it.
bool StatusLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (shownText() == QString(text()).replace(u'\n', u' ')) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        setToolTip(text());
    }
    return QLabel::event(event);
}

} // namespace scrivo
