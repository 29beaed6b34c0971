// SPDX-License-Identifier: GPL-3.0-or-later
// Saves what the running X display shows as a PNG, cut to the part that is
// not bare (black) root window: used to record the main window for the
// documentation under a virtual X server without a window manager.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: grabscreen OUTPUT.png\n");
        return 2;
    }
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QRect used;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qRed(shot.pixel(x, y)) | qGreen(shot.pixel(x, y)) | qBlue(shot.pixel(x, y)))
                used |= QRect(x, y, 1, 1);
        }
    }
    const QImage window = used.isEmpty() ? shot : shot.copy(used);
    return window.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
