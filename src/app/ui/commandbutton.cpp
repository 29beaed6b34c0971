// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/commandbutton.h"

#include "common/ui/themeicons.h"
#include "common/ui/buttonmenu.h"

#include <QToolButton>

namespace scrivo
{

// Icon and size are scaled from their 96 dpi values by ScaleDimension, e.g. a 16 x 16 icon and a
// 150 x 35 button. The fixed size keeps a long caption from widening the button.
QToolButton* commandButton(QWidget* parent, const QString& name, const QString& caption,
                           const QString& imageName)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(themeIcon(imageName));
    button->setIconSize(QSize(ScaleDimension(button, 16), ScaleDimension(button, 16)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedSize(ScaleDimension(button, 150), ScaleDimension(button, 35));
    return button;
}

} // namespace scrivo
