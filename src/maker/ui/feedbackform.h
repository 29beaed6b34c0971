// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maker/core/makerserver.h"

#include <QDialog>
#include <QUrl>
#include <atomic>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QThread;

namespace scrivo
{

struct FeedbackTarget {
    QString productName;
    QString appName; // title text: company " - " product
    QString version; // running major.minor
    QUrl url;        // https address of the feedback post
    QString extraCaFile;
    int timeoutMs = kFeedbackTimeoutMs;
};

// The feedback window: an optional opinion ("I like it!" / "I dislike it!",
// exclusive toggles), a message and an optional e-mail address, posted to
// the maker's server. The post runs on a worker thread: the window stays
// painted with the busy cursor, Send is disabled until the answer (or the
// time-out) arrives, and the window cannot be closed in between.
class TFeedbackForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFeedbackForm(FeedbackTarget target, QWidget* parent = nullptr);
    ~TFeedbackForm() override;

    void Image1MouseDown(Qt::MouseButton button);
    void Image2MouseDown(Qt::MouseButton button);
    void BitBtn1Click();

    bool isSending() const { return m_sending; }
    bool likeSelected() const { return m_like; }
    bool dislikeSelected() const { return m_dislike; }

    void reject() override;

signals:
    // The post has ended and its box was closed; delivered tells the outcome.
    void sendFinished(bool delivered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    QFrame* createOpinionPanel(const QString& name, const QString& imageName,
                               const QString& english, bool happy);
    void showPanelState(QFrame* panel, bool selected);
    void toggleOpinion(bool& chosen, bool& other);
    QString currentOpinionLine() const;
    void startPost(const QString& feedback, const QString& email);
    void postEnded(const QString& answer);
    void limitMessageLength();

    FeedbackTarget m_target;
    bool m_like = false;
    bool m_dislike = false;
    bool m_sending = false;
    std::atomic<bool> m_cancel{false};
    std::unique_ptr<QThread> m_worker;

    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

} // namespace scrivo
