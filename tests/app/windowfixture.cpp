// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowfixture.h"

#include "app/core/settingkeys.h"
#include "app/ui/memoeditor.h"
#include "common/core/translation.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

namespace scrivo::test
{

// Each line gets its own font because pixel sizes may differ between lines. Each line is drawn
// top-left aligned in a box as wide as the whole picture and twice its pixel size tall, so a 60 px
// line at (20, 40) gets a 120 px tall box starting there. The path is returned so a call can sit
// inside an argument list.
QString renderPicture(const QString& path, QSize size, const QList<TextLine>& lines)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (const TextLine& line : lines) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(line.pixelSize);
        painter.setFont(font);
        painter.drawText(QRect(line.topLeft, QSize(size.width(), line.pixelSize * 2)),
                         Qt::AlignLeft | Qt::AlignTop, line.text);
    }
    // Painting ends before the save, so the file holds every line that was drawn.
    painter.end();
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

QString renderBlock(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The temporary painter ends with this statement, before the save. A 200x100 picture gets a
    // 100x50 block at the origin.
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::black);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

void saveSearchablePdfThroughDialog(QAction* item, const QString& path)
{
    saveThroughDialog(item, QStringLiteral("SaveDialogSearchablePDF"), path);
}

void saveThroughDialog(QAction* item, const QString& dialogName, const QString& path)
{
    // The zero-delay timer is queued before the trigger. The modal dialog's own event loop then
    // runs it and finds the dialog already open. Because item is the context object, the callback
    // is dropped if item is destroyed first. The ASSERT leaves only this lambda.
    QTimer::singleShot(0, item, [path, dialogName] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), dialogName);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    item->trigger();
}

void onNextModal(const QString& objectName, std::function<void(QWidget&)> act)
{
    // The timer is parented to the application so it outlives this call. It polls every 10 ms and
    // ignores other or hidden modals until the named one is shown.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, objectName, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->objectName() != objectName)
            return;
        // Stopping before act means act runs once, even if act opens another modal or spins the
        // event loop.
        timer->stop();
        timer->deleteLater();
        act(*modal);
    });
    timer->start();
}

void clickInNextModal(const QString& objectName, const QString& button)
{
    onNextModal(objectName, [button](QWidget& modal) {
        // findChild searches every descendant of the modal by objectName.
        auto* target = modal.findChild<QPushButton*>(button);
        ASSERT_NE(target, nullptr) << button.toStdString();
        target->click();
    });
}

void dropFiles(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    // Widgets take a drop only after they have accepted the drag enter. The ASSERT therefore sends
    // no drop when the enter is refused. The mime data on the stack lives through both synchronous
    // sends.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

ModalCloser::ModalCloser()
{
    // Every 20 ms, the text of a found box is recorded before onBox runs, and the box is then
    // closed with Ok.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            if (onBox)
                onBox();
            box->done(QMessageBox::Ok);
        }
    });
    m_timer.start(20);
}

void WindowTest::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    const QString tessdata = exeDir() + QStringLiteral("/tesseract/tessdata");
    ASSERT_TRUE(QDir().mkpath(tessdata));
    // Links, not copies, give the fresh folder the shipped model and font without duplicating
    // files.
    for (const QString& name : {QStringLiteral("English.traineddata"), QStringLiteral("pdf.ttf")})
        ASSERT_TRUE(QFile::link(distDir() + QStringLiteral("/tesseract/tessdata/") + name,
                                tessdata + u'/' + name));
    ASSERT_TRUE(QDir().mkpath(exeDir() + QStringLiteral("/samples")));
    createWindow();
}

void WindowTest::createWindow()
{
    // The old window goes first, so only one context exists while server.conf is rewritten for the
    // new one.
    window.reset();
    const QString conf = exeDir() + QStringLiteral("/server.conf");
    // The file is removed on every build, so a serverConf from an earlier build cannot survive
    // into one that asks for none.
    QFile::remove(conf);
    if (!serverConf.isEmpty()) {
        ASSERT_TRUE(writeFileBytes(conf, serverConf));
    }
    AppEnvironment environment{QCoreApplication::applicationFilePath(), exeDir(),
                               m_root.filePath(QStringLiteral("home")), m_localeName, configHome};
    window = std::make_unique<TAppForm>(startApplication(environment));
    window->show();
    // Events queued by show are handled before the test goes on.
    QCoreApplication::processEvents();
}

void WindowTest::createWindowInLanguage(const QString& localeName)
{
    const QString languages = exeDir() + QStringLiteral("/Languages");
    // QFile::link does not replace an existing entry, so the link is made only on the first
    // language switch.
    if (!QFileInfo::exists(languages)) {
        ASSERT_TRUE(QFile::link(distDir() + QStringLiteral("/Languages"), languages));
    }
    m_localeName = localeName;
    createWindow();
}

void WindowTest::TearDown()
{
    // The window is destroyed before the wait, so its engines can finish.
    window.reset();
    // Engines still being prepared for closed windows end before their
    // folder and the interface language go.
    QThreadPool::globalInstance()->waitForDone();
    // The interface language is process-wide; the next test starts in English.
    TranslationState::global().clear();
}

QString WindowTest::setting(const QString& key) const
{
    return window->context().settingsValue(key);
}

QPushButton* WindowTest::startButton() const
{
    return child<QPushButton>(QStringLiteral("ButtonStart"));
}

QToolButton* WindowTest::toolButton(const QString& name) const
{
    return child<QToolButton>(name);
}

QTabWidget* WindowTest::pages() const
{
    return child<QTabWidget>(QStringLiteral("PageControl1"));
}

QString WindowTest::editorText() const
{
    return child<MemoEditor>(QStringLiteral("Memo1"))->text();
}

void WindowTest::runRecognition()
{
    startButton()->click();
    EXPECT_TRUE(waitForIdle());
}

bool WindowTest::waitForIdle(int timeoutMs)
{
    // qWaitFor keeps processing events while polling, so the engine's reports can arrive. It
    // returns false if the run is still going after timeoutMs.
    return QTest::qWaitFor([this] { return !window->runState().running(); }, timeoutMs);
}

} // namespace scrivo::test
