// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/ui/newversion.h"

#include "common/core/translation.h"
#include "common/ui/browsermessage.h"
#include "common/ui/buttonmenu.h"
#include "maker/core/makerserver.h"
#include "maker/ui/commonpictures.h"
#include "maker/ui/windowdragger.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace scrivo
{
namespace
{

// The unfold and the fold both last this long, so the notice appears and disappears in a tenth of
// a second.
constexpr int kAnimationMs = 100;

// Builds a timer that is not yet started and belongs to parent, so it is deleted together with the
// notice.
QTimer* namedTimer(QObject* parent, const QString& name, int intervalMs)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    return timer;
}

// Gives the 1x1 rectangle at the centre of rect, the point the window grows from and shrinks to;
// for (0,0,320,68), QRect::center() gives (159,33).
QRect centrePoint(const QRect& rect)
{
    return QRect(rect.center(), QSize(1, 1));
}

} // namespace

TNewVer::TNewVer(NewVersionOffer offer, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_offer(std::move(offer))
{
    setObjectName(QStringLiteral("NewVer"));
    // Every way out (the close button, the link and the end of the fold) goes through close(), so
    // each one frees the widget.
    setAttribute(Qt::WA_DeleteOnClose);
    // The user keeps typing where they were: the notice never takes focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    FormCreate();
}

void TNewVer::FormCreate()
{
    // setFixedSize also caps the maximum size, which the geometry animations below must work
    // around.
    setFixedSize(ScaleDimension(this, 320), ScaleDimension(this, 68));
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(ScaleDimension(this, 4), ScaleDimension(this, 4), ScaleDimension(this, 60),
                        ScaleDimension(this, 60));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(applicationIcon().pixmap(ScaleDimension(this, 48)));

    const int textLeft = ScaleDimension(this, 68);
    // The text column starts right of the picture and stops short of the close button; with 320,
    // 68 and 26 taken unscaled that is 226 wide.
    const int textWidth = width() - textLeft - ScaleDimension(this, 26);
    Label1 = new QLabel(TranslateText(QStringLiteral("UPDATE AVAILABLE")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(textLeft, ScaleDimension(this, 6), textWidth, ScaleDimension(this, 18));

    // The version and product come from the offer as they are, so an empty serverVersion leaves
    // only a trailing space.
    Label2 = new QLabel(TranslateText(QStringLiteral("Click to download")) + u' ' +
                            m_offer.productName + u' ' + m_offer.serverVersion,
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setCursor(Qt::PointingHandCursor);
    QFont underlined = Label2->font();
    underlined.setUnderline(true);
    Label2->setFont(underlined);
    Label2->setGeometry(textLeft, ScaleDimension(this, 26), textWidth,
                        height() - ScaleDimension(this, 30));
    // Label2 has no click signal, so clicks reach Label2Click through eventFilter.
    Label2->installEventFilter(this);

    Button1 = new QToolButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoRaise(true);
    Button1->setFocusPolicy(Qt::NoFocus);
    Button1->setGeometry(width() - ScaleDimension(this, 24), ScaleDimension(this, 2),
                         ScaleDimension(this, 22), ScaleDimension(this, 22));
    // The glyph size is multiplied by devicePixelRatio so that it is painted in device pixels.
    Button1->setIcon(paintCloseGlyph(ScaleDimension(this, 22) * devicePixelRatio(),
                                     palette().color(QPalette::WindowText)));
    connect(Button1, &QToolButton::clicked, this, &TNewVer::Button1Click);

    // Label2 and the close button are left out, so pressing them clicks instead of dragging; the
    // dragger is a child of the notice and goes with it.
    new WindowDragger(this, {this, Image1, Label1});

    // TimerStart fires once about 1 ms after the event loop runs, which defers the unfold until
    // after placement; TimerClose starts counting now, not when the window appears.
    TimerStart = namedTimer(this, QStringLiteral("TimerStart"), 1);
    TimerClose = namedTimer(this, QStringLiteral("TimerClose"), 1000);
    TimerLink = namedTimer(this, QStringLiteral("TimerLink"), 100);
    connect(TimerStart, &QTimer::timeout, this, &TNewVer::TimerStartTimer);
    connect(TimerClose, &QTimer::timeout, this, &TNewVer::TimerCloseTimer);
    connect(TimerLink, &QTimer::timeout, this, &TNewVer::TimerLinkTimer);
    TimerStart->start();
    TimerClose->start();
    TimerLink->start();
    // The position is set before the first show, so the unfold starts from the corner.
    placeAtTopRight();
}

void TNewVer::placeAtTopRight()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // area.right() is the last pixel column, so +1 is the edge itself; with area (0,0,1920,1040)
    // and unscaled sizes, x = 1920 - 5 - 320 = 1595 and y = 5.
    move(area.right() + 1 - ScaleDimension(this, 5) - width(),
         area.top() + ScaleDimension(this, 5));
}

void TNewVer::TimerStartTimer()
{
    // Stopping the timer makes this run only once.
    TimerStart->stop();
    const QRect full = geometry();
    auto* unfold = new QPropertyAnimation(this, "geometry", this);
    unfold->setDuration(kAnimationMs);
    unfold->setStartValue(centrePoint(full));
    unfold->setEndValue(full);
    // Without lowering the minimum, the fixed size from FormCreate would clamp every animated
    // geometry back to full size.
    setMinimumSize(1, 1);
    // Fixes the size again once fully unfolded, so the window cannot be resized afterwards.
    connect(unfold, &QPropertyAnimation::finished, this,
            [this, full] { setFixedSize(full.size()); });
    show();
    unfold->start(QAbstractAnimation::DeleteWhenStopped);
}

void TNewVer::TimerCloseTimer()
{
    // Starting at kCloseAfterTicks = 11, ticks 1 to 10 return here and tick 11 reaches 0, about
    // eleven seconds after construction.
    if (--m_ticksLeft > 0)
        return;
    TimerClose->stop();
    foldAndClose();
}

void TNewVer::foldAndClose()
{
    const QRect full = geometry();
    auto* fold = new QPropertyAnimation(this, "geometry", this);
    fold->setDuration(kAnimationMs);
    fold->setStartValue(full);
    fold->setEndValue(centrePoint(full));
    setMinimumSize(1, 1);
    // The fold ends in close(), and WA_DeleteOnClose then frees the notice.
    connect(fold, &QPropertyAnimation::finished, this, &QWidget::close);
    fold->start(QAbstractAnimation::DeleteWhenStopped);
}

void TNewVer::TimerLinkTimer()
{
    // The cursor is polled every 100 ms instead of using hover events; the text turns to the
    // Highlight colour while the cursor is over Label2.
    const bool hovered = Label2->rect().contains(Label2->mapFromGlobal(QCursor::pos()));
    QPalette colours = Label2->palette();
    colours.setColor(QPalette::WindowText,
                     palette().color(hovered ? QPalette::Highlight : QPalette::WindowText));
    Label2->setPalette(colours);
}

void TNewVer::Label2Click()
{
    // Only http and https addresses reach the browser; an answer that named
    // anything else opens nothing.
    const QUrl target = m_offer.downloadUrl.isEmpty() ? m_offer.homePage : m_offer.downloadUrl;
    // The notice closes first; with WA_DeleteOnClose it is deleted only later, so the members used
    // on the next line are still valid.
    close();
    openInBrowserOrTell(parentWidget(), target);
}

void TNewVer::Button1Click()
{
    close();
}

bool TNewVer::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left release inside the label counts, so pressing and then moving off the label opens
    // nothing; returning true keeps the release from reaching the label.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        Label2->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Label2Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace scrivo
