// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/ui/feedbackform.h"

#include "common/core/textfile.h"
#include "common/core/translation.h"
#include "common/ui/buttonmenu.h"
#include "common/ui/confirmdialog.h"
#include "maker/core/feedbackrequest.h"
#include "maker/core/makerserver.h"
#include "maker/ui/commonpictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace scrivo
{
namespace
{

// These dynamic properties put both the English and the translated opinion text on each panel, so
// currentOpinionLine can read them back from whichever panel is selected.
const char kEnglishProperty[] = "scrivoEnglish";
const char kCaptionProperty[] = "scrivoCaption";

// Each message box gets a single translated OK button.
void showBox(QWidget* parent, QMessageBox::Icon kind, const QString& caption, const QString& text)
{
    ShowConfirmDialog(parent, text, kind, QMessageBox::Ok, caption,
                      {TranslateText(QStringLiteral("OK"))});
}

} // namespace

TFeedbackForm::TFeedbackForm(FeedbackTarget target, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_target(std::move(target))
{
    setObjectName(QStringLiteral("FeedbackForm"));
    FormCreate();
}

TFeedbackForm::~TFeedbackForm()
{
    // The worker's lambda uses this object's m_target and m_cancel. Closing mid-post therefore
    // raises the cancel flag and blocks until the thread ends, before those members are destroyed.
    if (m_worker) {
        m_cancel.store(true, std::memory_order_release);
        m_worker->wait();
    }
    // postEnded will never run now, so the busy cursor pushed in startPost is popped here to keep
    // the override-cursor stack balanced.
    if (m_sending)
        QApplication::restoreOverrideCursor();
}

QFrame* TFeedbackForm::createOpinionPanel(const QString& name, const QString& imageName,
                                          const QString& english, bool happy)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setCursor(Qt::PointingHandCursor);
    panel->setAutoFillBackground(true);
    panel->setLineWidth(2);
    const QString caption = TranslateText(english);
    panel->setProperty(kEnglishProperty, english);
    panel->setProperty(kCaptionProperty, caption);
    auto* row = new QHBoxLayout(panel);
    auto* image = new QLabel(panel);
    image->setObjectName(imageName);
    const int size = ScaleDimension(this, 32);
    // The face is painted in device pixels and tagged with the ratio, so it shows at the logical
    // size but stays sharp: 32 logical pixels at ratio 2 become a 64-pixel face drawn 32 wide.
    QPixmap face = paintOpinionFace(size * devicePixelRatio(), happy);
    face.setDevicePixelRatio(devicePixelRatio());
    image->setPixmap(face);
    auto* text = new QLabel(caption, panel);
    text->setObjectName(name + QStringLiteral("Caption"));
    row->addWidget(image);
    row->addWidget(text, 1);
    // The filter goes on the panel and on both of its children, because a click on the face or
    // caption reaches the child first; eventFilter matches children through their parent widget.
    for (QWidget* part :
         {static_cast<QWidget*>(panel), static_cast<QWidget*>(image), static_cast<QWidget*>(text)})
        part->installEventFilter(this);
    showPanelState(panel, false);
    return panel;
}

void TFeedbackForm::FormCreate()
{
    setWindowTitle(m_target.productName + u' ' + TranslateText(QStringLiteral("feedback")));
    setFixedSize(ScaleDimension(this, 525), ScaleDimension(this, 326));

    Panel4 = createOpinionPanel(QStringLiteral("Panel4"), QStringLiteral("Image1"),
                                QStringLiteral("I like it!"), true);
    Panel5 = createOpinionPanel(QStringLiteral("Panel5"), QStringLiteral("Image2"),
                                QStringLiteral("I dislike it!"), false);
    Label1 = new QLabel(TranslateText(QStringLiteral("We would really appreciate your feedback.")),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(TranslateText(QStringLiteral("What did you like or dislike?")), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFeedbackForm::limitMessageLength);
    Label3 = new QLabel(TranslateText(QStringLiteral("Include my e-mail:")), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kFeedbackEmailMaxLength);
    BitBtn1 = new QPushButton(TranslateText(QStringLiteral("Send")), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Turning off auto-default keeps the Send button from becoming the dialog's default button
    // when it gets focus.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setIcon(paintEnvelope(ScaleDimension(this, 16) * devicePixelRatio(),
                                   palette().color(QPalette::ButtonText)));
    connect(BitBtn1, &QPushButton::clicked, this, &TFeedbackForm::BitBtn1Click);

    auto* opinions = new QHBoxLayout;
    opinions->addWidget(Panel4);
    opinions->addWidget(Panel5);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addWidget(Edit1, 1);
    bottom->addSpacing(ScaleDimension(this, 16));
    bottom->addWidget(BitBtn1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(opinions);
    column->addWidget(Label1);
    column->addWidget(Label2);
    column->addWidget(Memo1, 1);
    column->addLayout(bottom);
    Memo1->setFocus();
}

void TFeedbackForm::limitMessageLength()
{
    const QString text = Memo1->toPlainText();
    // Setting the truncated text below fires textChanged again; that nested call passes this check
    // and returns, so the truncation does not repeat.
    if (text.size() <= kFeedbackMaxLength)
        return;
    QTextCursor cursor = Memo1->textCursor();
    // The caret position is taken before replacing the text and is clamped to the new end. A paste
    // that leaves the caret past the limit ends with the caret at the limit; a caret inside the
    // kept text stays where it was.
    const int position = std::min(cursor.position(), kFeedbackMaxLength);
    Memo1->setPlainText(text.left(kFeedbackMaxLength));
    cursor = Memo1->textCursor();
    cursor.setPosition(position);
    Memo1->setTextCursor(cursor);
}

void TFeedbackForm::showPanelState(QFrame* panel, bool selected)
{
    QPalette colours = palette();
    // A selected panel takes the highlight colours, an unselected one the button colours; the
    // frame shape below makes it look pressed or raised.
    colours.setColor(QPalette::Window,
                     palette().color(selected ? QPalette::Highlight : QPalette::Button));
    colours.setColor(QPalette::WindowText,
                     palette().color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    panel->setPalette(colours);
    panel->setFrameStyle(QFrame::Panel | (selected ? QFrame::Sunken : QFrame::Raised));
}

void TFeedbackForm::Image1MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        toggleOpinion(m_like, m_dislike);
}

void TFeedbackForm::Image2MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        toggleOpinion(m_dislike, m_like);
}

// The two opinions exclude each other; a selected one unselects on a click.
void TFeedbackForm::toggleOpinion(bool& chosen, bool& other)
{
    // With like selected, a click on dislike selects dislike and clears like. A second click on
    // dislike clears it too, leaving no opinion. Both panels are repainted because either flag may
    // have changed.
    chosen = !chosen;
    if (chosen)
        other = false;
    showPanelState(Panel4, m_like);
    showPanelState(Panel5, m_dislike);
}

bool TFeedbackForm::eventFilter(QObject* watched, QEvent* event)
{
    // Any press on a panel is consumed so its labels don't also handle it, but only the left
    // button toggles an opinion.
    if (event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == Panel4 || widget->parentWidget() == Panel4)) {
            Image1MouseDown(button);
            return true;
        }
        if (widget && (widget == Panel5 || widget->parentWidget() == Panel5)) {
            Image2MouseDown(button);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TFeedbackForm::currentOpinionLine() const
{
    // The two flags are never both set, so at most one panel is chosen; with neither set, the
    // feedback carries no opinion line.
    const QFrame* panel = m_like ? Panel4 : m_dislike ? Panel5 : nullptr;
    if (!panel)
        return {};
    return opinionLine(panel->property(kEnglishProperty).toString(),
                       panel->property(kCaptionProperty).toString());
}

void TFeedbackForm::BitBtn1Click()
{
    // While a post is running, further clicks are ignored.
    if (m_sending)
        return;
    const QString message = trimControl(Memo1->toPlainText());
    // A message that is empty after trimControl is refused with focus and a beep, without any box;
    // an empty e-mail is allowed, and only a non-empty one is validated.
    if (message.isEmpty()) {
        Memo1->setFocus();
        QApplication::beep();
        return;
    }
    const QString email = trimControl(Edit1->text());
    if (!email.isEmpty() && !isValidEmailAddress(email)) {
        Edit1->setFocus();
        showBox(this, QMessageBox::Critical, TranslateText(QStringLiteral("Failure")),
                TranslateText(QStringLiteral("Invalid e-mail address!")));
        return;
    }
    startPost(feedbackText(currentOpinionLine(), message), email);
}

void TFeedbackForm::startPost(const QString& feedback, const QString& email)
{
    // The sending state is set before the thread exists, so reject, closeEvent and BitBtn1Click
    // already refuse while it is being started.
    m_sending = true;
    BitBtn1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The answer is shared by the worker lambda and the finished handler, so it outlives both no
    // matter which lambda's copy is destroyed last.
    auto answer = std::make_shared<QString>();
    // The form fields are built here on the GUI thread and copied into the lambda, so the worker
    // never reads widgets.
    const FormFields fields = feedbackFields(m_target.appName, m_target.version, feedback, email);
    m_worker.reset(QThread::create([this, answer, fields] {
        PostFormOptions options;
        options.extraCaFile = m_target.extraCaFile;
        // The destructor sets this flag to stop the post before waiting on the thread.
        options.cancel = &m_cancel;
        try {
            *answer = PostForm(m_target.url, fields, m_target.timeoutMs, options);
        } catch (const std::exception&) {
            answer->clear(); // a failed post is simply no answer
        }
    }));
    // With this as context, the finished handler runs on the form's thread, not the worker's.
    connect(m_worker.get(), &QThread::finished, this, [this, answer] { postEnded(*answer); });
    m_worker->start();
}

void TFeedbackForm::postEnded(const QString& answer)
{
    // Queued from the finished thread: it has ended, but is still the sender.
    QThread* finished = m_worker.release();
    finished->wait();
    finished->deleteLater();
    QApplication::restoreOverrideCursor();
    m_sending = false;
    BitBtn1->setEnabled(true);
    const bool delivered = isFeedbackAccepted(answer);
    if (delivered) {
        showBox(this, QMessageBox::Information, TranslateText(QStringLiteral("Success")),
                TranslateText(QStringLiteral("Your feedback is received.")) +
                    QStringLiteral("\n\n") + TranslateText(QStringLiteral("Thank you!")));
    } else {
        showBox(this, QMessageBox::Critical, TranslateText(QStringLiteral("Failure")),
                TranslateText(
                    QStringLiteral("Something went wrong. Your feedback could not be delivered.")) +
                    QStringLiteral("\n\n") +
                    TranslateText(QStringLiteral("Please try again later.")));
    }
    // The form closes only on success; after a failure it stays open with the message, so Send can
    // be tried again.
    emit sendFinished(delivered);
    if (delivered)
        accept();
}

void TFeedbackForm::reject()
{
    // Escape and other rejects do nothing while a post is running.
    if (!m_sending)
        QDialog::reject();
}

void TFeedbackForm::closeEvent(QCloseEvent* event)
{
    if (m_sending)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace scrivo
