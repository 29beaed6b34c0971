// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/ui/aboutbox.h"

#include "common/core/translation.h"
#include "common/ui/browsermessage.h"
#include "common/ui/buttonmenu.h"
#include "maker/core/makerserver.h"
#include "maker/ui/commonpictures.h"
#include "maker/ui/noticesdialog.h"
#include "maker/ui/windowdragger.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace scrivo
{
namespace
{

QLabel* namedLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

QPixmap atResolution(const QPixmap& painted, qreal ratio)
{
    QPixmap pixmap = painted;
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

TAboutBox::TAboutBox(AboutSubject subject, QWidget* parent, quint32 seed)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_subject(std::move(subject)), m_letters(QString::fromLatin1(kBackgroundLetters), seed)
{
    setObjectName(QStringLiteral("AboutBox"));
    FormCreate();
}

void TAboutBox::FormCreate()
{
    setWindowTitle(FormatText(TranslateText(QStringLiteral("About %s")), {m_subject.productName}));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    // The egg panel is created before the main panel; siblings stack in creation order, so Panel1
    // starts out covering PanelEgg.
    createEgg();
    createPanel();
    new WindowDragger(this, {this, Panel1, Image2, VirtualImage1, Label2, Label5, ImageEgg});

    tmTimer = new QTimer(this);
    tmTimer->setObjectName(QStringLiteral("tmTimer"));
    tmTimer->setInterval(kBackgroundTickMs);
    connect(tmTimer, &QTimer::timeout, this, &TAboutBox::tmTimerTimer);
    TimerEgg = new QTimer(this);
    TimerEgg->setObjectName(QStringLiteral("TimerEgg"));
    connect(TimerEgg, &QTimer::timeout, this, &TAboutBox::TimerEggTimer);

    // Sizes are given in design pixels and scaled for the screen.
    resize(ScaleDimension(this, 446), ScaleDimension(this, 374));
    // The background surface is built here because tmTimerTimer paints into it from the first
    // tick, which may come before any resize event.
    restartBackground();
    tmTimer->start();
}

void TAboutBox::createPanel()
{
    // s turns a design size into a screen size, so every geometry below scales together.
    const auto s = [this](int pixels) { return ScaleDimension(this, pixels); };
    const qreal ratio = devicePixelRatio();
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->resize(s(350), s(291));

    Image2 = namedLabel(Panel1, QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, s(350), s(80));
    // The logo is painted at the physical pixel size and then tagged with the ratio: at ratio 2 a
    // 350x80 label gets a 700x160 picture shown sharp at 350x80.
    Image2->setPixmap(atResolution(paintMakerLogo(Image2->size() * ratio), ratio));

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Bevel1->setGeometry(s(24), s(100), s(40), s(40));
    VirtualImage1 = namedLabel(Bevel1, QStringLiteral("VirtualImage1"));
    VirtualImage1->setGeometry(s(4), s(4), s(32), s(32));
    VirtualImage1->setPixmap(applicationIcon().pixmap(s(32)));

    Label2 = namedLabel(Panel1, QStringLiteral("Label2"));
    Label2->setText(m_subject.productName + u' ' + m_subject.version);
    Label2->setWordWrap(true);
    Label2->setGeometry(s(80), s(100), s(250), s(60));
    QFont large = Label2->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    large.setBold(true);
    Label2->setFont(large);

    LabelLicence = namedLabel(Panel1, QStringLiteral("LabelLicence"));
    LabelLicence->setText(TranslateText(
        QStringLiteral("Free software under the GNU General Public License, version 3 or later")));
    LabelLicence->setWordWrap(true);
    LabelLicence->setGeometry(s(80), s(150), s(250), s(36));

    BitBtn1 = new QPushButton(TranslateText(QStringLiteral("OK")), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(s(24), s(190), s(140), s(30));
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::BitBtn1Click);
    BitBtn2 = new QPushButton(TranslateText(QStringLiteral("Info")), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(s(186), s(190), s(140), s(30));
    BitBtn2->setIcon(atResolution(
        paintMenuArrow(s(16) * ratio, BitBtn2->palette().color(QPalette::ButtonText)), ratio));
    // Right-to-left direction puts the arrow icon after the caption, at the button's right.
    BitBtn2->setLayoutDirection(Qt::RightToLeft);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutBox::BitBtn2Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* credits = PopupMenu1->addAction(TranslateText(QStringLiteral("Acknowledgements...")));
    credits->setObjectName(QStringLiteral("Credits1"));
    connect(credits, &QAction::triggered, this, &TAboutBox::Credits1Click);
    QAction* uninstall =
        PopupMenu1->addAction(TranslateText(QStringLiteral("How to uninstall...")));
    uninstall->setObjectName(QStringLiteral("Howtouninstall1"));
    connect(uninstall, &QAction::triggered, this, &TAboutBox::Howtouninstall1Click);

    const MakerServer& server = m_subject.server;
    Label5 = namedLabel(Panel1, QStringLiteral("Label5"));
    // The label shows the configured host, so a server.conf host appears here instead of the
    // default.
    Label5->setText(server.host());
    Label5->setToolTip(server.homePageUrl(WebScheme::Https).toString());
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setCursor(Qt::PointingHandCursor);
    QFont underlined = Label5->font();
    underlined.setUnderline(true);
    Label5->setFont(underlined);
    QPalette lime = Label5->palette();
    lime.setColor(QPalette::WindowText, QColor(0, 255, 0));
    Label5->setPalette(lime);
    Label5->setGeometry(0, s(250), s(350), s(24));

    // Labels give no click signals, so eventFilter watches these two for the double click and the
    // link click.
    for (QWidget* clickable : {static_cast<QWidget*>(VirtualImage1), static_cast<QWidget*>(Label5)})
        clickable->installEventFilter(this);
    BitBtn1->setFocus();
}

void TAboutBox::createEgg()
{
    const qreal ratio = devicePixelRatio();
    PanelEgg = new QFrame(this);
    PanelEgg->setObjectName(QStringLiteral("PanelEgg"));
    PanelEgg->resize(ScaleDimension(this, 324), ScaleDimension(this, 220));
    ImageEgg = namedLabel(PanelEgg, QStringLiteral("ImageEgg"));
    // The picture fills the whole egg panel, so a double click anywhere on it reaches the filter.
    ImageEgg->setGeometry(PanelEgg->rect());
    ImageEgg->setPixmap(atResolution(paintCat(PanelEgg->size() * ratio), ratio));
    ImageEgg->installEventFilter(this);
    PanelEgg->hide();
}

void TAboutBox::centre(QWidget* child)
{
    // Integer halves: a 350 wide panel in a 446 wide window lands at x 48.
    child->move((width() - child->width()) / 2, (height() - child->height()) / 2);
}

void TAboutBox::restartBackground()
{
    // The size is at least 1x1, so the image is never null, even for a window not yet laid out.
    m_surface = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_surface.fill(Qt::black);
    // The letter grid starts over for the new size, matching the cleared surface.
    m_letters.restart(size());
    update();
}

void TAboutBox::tmTimerTimer()
{
    QPainter painter(&m_surface);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // The pixel size equals the cell height, so each letter fills its cell.
    font.setPixelSize(FallingLetters::kCellHeight);
    painter.setFont(font);
    for (const FallingLetters::Cell& cell : m_letters.tick()) {
        // Example: the cell in column 3, row 2 covers x 3*kCellWidth and y 2*kCellHeight at one
        // cell's size.
        const QRect area(cell.column * FallingLetters::kCellWidth,
                         cell.row * FallingLetters::kCellHeight, FallingLetters::kCellWidth,
                         FallingLetters::kCellHeight);
        // Each changed cell is cleared first, so the earlier letter does not show through; a null
        // letter only clears its cell.
        painter.fillRect(area, Qt::black);
        if (cell.letter.isNull())
            continue;
        painter.setPen(cell.colour);
        painter.drawText(area, Qt::AlignCenter, QString(cell.letter));
    }
    painter.end();
    update();
}

void TAboutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The black fill covers any part of the window that the surface does not reach.
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, m_surface);
}

void TAboutBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    restartBackground();
    centre(PanelEgg);
    // While the egg is visible Panel1 stays where the slide left it; otherwise it is centred
    // again.
    if (!PanelEgg->isVisible())
        centre(Panel1);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Another screen may have another resolution: the grid starts over.
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &TAboutBox::restartBackground,
                Qt::UniqueConnection);
}

void TAboutBox::BitBtn1Click()
{
    close();
}

void TAboutBox::BitBtn2Click()
{
    ShowButtonMenu(BitBtn2, PopupMenu1);
}

void TAboutBox::Label5Click()
{
    openInBrowserOrTell(this, m_subject.server.homePageUrl(WebScheme::Https));
}

// The notices ship with the application, so they are there offline.
void TAboutBox::Credits1Click()
{
    if (!showNotices(this, m_subject.licencesFolder))
        openInBrowserOrTell(this, m_subject.server.acknowledgementsUrl());
}

void TAboutBox::Howtouninstall1Click()
{
    openInBrowserOrTell(this, m_subject.server.uninstallHelpUrl());
}

bool TAboutBox::isSlideRunning() const
{
    // The slide timer runs only while Panel1 is moving, so both double-click handlers ignore
    // clicks during the slide.
    return TimerEgg->isActive();
}

void TAboutBox::Image1DblClick()
{
    if (isSlideRunning())
        return;
    PanelEgg->show();
    // Panel1 is raised so it slides out over the cat rather than under it.
    Panel1->raise();
    const QScreen* screen = this->screen();
    const int windowDpi = std::max(1, logicalDpiX());
    const int screenDpi = screen ? int(screen->logicalDotsPerInch()) : windowDpi;
    // Example: with a 96 dpi screen and a 96 dpi window the panel moves every 5 ms; at 192 dpi on
    // the screen every 10 ms; the interval is never below 1.
    TimerEgg->start(std::max(1, 5 * screenDpi / windowDpi));
}

void TAboutBox::TimerEggTimer()
{
    Panel1->move(Panel1->x() + ScaleDimension(this, 5), Panel1->y());
    // The slide ends once the panel's left edge passes the window's right edge, leaving the whole
    // cat in view.
    if (Panel1->x() >= width())
        TimerEgg->stop();
}

void TAboutBox::ImageEggDblClick()
{
    if (isSlideRunning())
        return;
    PanelEgg->hide();
    // Hiding the cat and centring Panel1 again undoes the slide.
    centre(Panel1);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == VirtualImage1)
            Image1DblClick();
        else if (watched == ImageEgg)
            ImageEggDblClick();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Label5 &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label5Click();
    }
    // The base result is returned, so the watched labels still get every event after it is acted
    // on.
    return QDialog::eventFilter(watched, event);
}

} // namespace scrivo
