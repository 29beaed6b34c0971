// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace scrivo
{

// A tab control whose tabs share one fixed width.
class PageControl : public QTabWidget
{
public:
    PageControl(int tabWidth, QWidget* parent = nullptr);
};

// Each tab reports the width given to the constructor; only the height comes from the base class's
// hint for that tab.
class FixedWidthTabBar : public QTabBar
{
public:
    FixedWidthTabBar(int tabWidth, QWidget* parent = nullptr)
        : QTabBar(parent), m_tabWidth(tabWidth)
    {
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        return QSize(m_tabWidth, QTabBar::tabSizeHint(index).height());
    }
    // The minimum equals the size hint, so a short bar cannot squeeze a tab narrower than the
    // fixed width.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    int m_tabWidth;
};

inline PageControl::PageControl(int tabWidth, QWidget* parent) : QTabWidget(parent)
{
    // The tab widget takes over the new bar; Qt requires this call before any tab is added.
    setTabBar(new FixedWidthTabBar(tabWidth, this));
}

} // namespace scrivo
