// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maker/core/fallingletters.h"
#include "maker/core/makerserver.h"

#include <QDialog>
#include <QImage>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace scrivo
{

struct AboutSubject {
    QString productName;
    QString version; // running major.minor
    // The application's licences folder (COPYING, THIRD-PARTY-NOTICES.txt);
    // empty or missing: the acknowledgements page on the web instead.
    QString licencesFolder;
    MakerServer server; // its host is the link; its pages are the Info menu's
};

// The about box: product and version on a black panel over a background of
// falling letters, an Info menu with two pages of the maker's web site, the
// site's link, and a hidden picture behind the panel that a double click on
// the icon uncovers. Escape or OK closes it.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    // The maker's short name, the letters of the background.
    static constexpr char kBackgroundLetters[] = "BRN";
    static constexpr int kBackgroundTickMs = 50;

    explicit TAboutBox(AboutSubject subject, QWidget* parent = nullptr,
                       quint32 seed = QRandomGenerator::global()->generate());

    void BitBtn1Click();
    void BitBtn2Click();
    void Label5Click();
    void Credits1Click();
    void Howtouninstall1Click();
    void Image1DblClick();
    void ImageEggDblClick();
    void TimerEggTimer();
    void tmTimerTimer();

    const FallingLetters& background() const { return m_letters; }
    // What the background has drawn so far, window-sized.
    const QImage& backgroundSurface() const { return m_surface; }
    bool isSlideRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void createPanel();
    void createEgg();
    void restartBackground();
    void centre(QWidget* child);

    AboutSubject m_subject;
    FallingLetters m_letters;
    QImage m_surface;

    QFrame* Panel1 = nullptr;
    QLabel* Image2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* VirtualImage1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LabelLicence = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* Label5 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QFrame* PanelEgg = nullptr;
    QLabel* ImageEgg = nullptr;
    QTimer* tmTimer = nullptr;
    QTimer* TimerEgg = nullptr;
};

} // namespace scrivo
