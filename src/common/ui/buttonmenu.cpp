// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/buttonmenu.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMenu>
#include <cstdlib>

namespace scrivo
{
namespace
{

// Milliseconds since the first call, from a monotonic timer started then.
qint64 tickMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

// One guard shared by every ShowButtonMenu call, so only the most recently closed menu is
// remembered.
ButtonMenuGuard& sharedGuard()
{
    static ButtonMenuGuard guard;
    return guard;
}

} // namespace

int ScaleDimension(const QWidget* widget, int pixels96)
{
    // With no widget, 96 dpi is used and pixels96 comes back unchanged. For 30 at 120 dpi: 3600 +
    // 48 = 3648, / 96 = 38.
    const int dpi = widget ? widget->logicalDpiY() : 96;
    const qint64 product = qint64(pixels96) * dpi;
    // Rounds half away from zero, as a multiply-divide does.
    return int(product >= 0 ? (product + 48) / 96 : (product - 48) / 96);
}

void FitButtonCaptionToWidth(QAbstractButton* button, int maxPoints, int minPoints)
{
    const QString caption = button->text();
    if (caption.isEmpty())
        return;
    const int available = button->width() - ScaleDimension(button, 30);
    if (available <= 0)
        return;
    QFont font = button->font();
    // The size starts from maxPoints whatever the current font is, so the font may grow. At
    // minPoints the loop stops and that size is kept even if the caption still does not fit.
    int size = maxPoints;
    font.setPointSize(size);
    while (QFontMetrics(font).horizontalAdvance(caption) > available && size > minPoints) {
        --size;
        font.setPointSize(size);
    }
    button->setFont(font);
}

void FitButtonContentToWidth(QAbstractButton* button, int minPoints)
{
    QFont font = button->font();
    // A font sized in pixels reports -1 here, so the loop does nothing for any minPoints of -1 or
    // more.
    int size = font.pointSize();
    // A font change resets the button's size hint, which is measured anew.
    while (size > minPoints && button->sizeHint().width() > button->width()) {
        font.setPointSize(--size);
        button->setFont(font);
    }
}

bool ButtonMenuGuard::mayOpen(const QObject* button, const QObject* menu, qint64 nowMs)
{
    // If the menu closed at 1000 ms, a click at 1050 is refused, but a click at 1100 is allowed
    // because the difference is not below 100.
    if (button == m_button && menu == m_menu && std::llabs(nowMs - m_closedAt) < kReclickMs) {
        // Forgetting the pair lets the next click on the same button open the menu.
        m_button = nullptr;
        m_menu = nullptr;
        return false;
    }
    return true;
}

void ButtonMenuGuard::closed(const QObject* button, const QObject* menu, qint64 nowMs)
{
    m_button = button;
    m_menu = menu;
    m_closedAt = nowMs;
}

void ShowButtonMenu(QAbstractButton* button, QMenu* menu)
{
    ButtonMenuGuard& guard = sharedGuard();
    if (!guard.mayOpen(button, menu, tickMs()))
        return;
    // exec blocks until the menu closes, and the click that closed it reaches the button only
    // afterwards, when closed() has already stamped the time.
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    guard.closed(button, menu, tickMs());
}

} // namespace scrivo
