// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

namespace scrivo
{

struct NewVersionOffer {
    QString productName;
    QString serverVersion;
    QUrl downloadUrl; // from the server's answer; may be empty
    QUrl homePage;    // opened instead when the answer named no address
};

// The new-version notice: a small borderless window at the top-right corner
// of the screen that unfolds itself, offers the download page and folds
// away again after about eleven seconds. It never takes the keyboard focus
// and frees itself when it closes.
class TNewVer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCloseAfterTicks = 11;

    explicit TNewVer(NewVersionOffer offer, QWidget* parent = nullptr);

    void TimerStartTimer();
    void TimerCloseTimer();
    void TimerLinkTimer();
    void Label2Click();
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void placeAtTopRight();
    void foldAndClose();

    NewVersionOffer m_offer;
    int m_ticksLeft = kCloseAfterTicks;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* Button1 = nullptr;
    QTimer* TimerStart = nullptr;
    QTimer* TimerClose = nullptr;
    QTimer* TimerLink = nullptr;
};

} // namespace scrivo
