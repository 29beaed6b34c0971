// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace scrivo
{

// The status bar's message: a message longer than the bar ends in "…" and
// shows whole as the label's tooltip, so no message is cut off unseen and
// a long one never widens the window. text() stays the whole message.
class StatusLabel : public QLabel
{
public:
    explicit StatusLabel(QWidget* parent);

    // The text as drawn at the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace scrivo
