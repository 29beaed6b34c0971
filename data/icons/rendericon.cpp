// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: draws the scalable icon at the fixed sizes of the hicolor icon
// theme, which menus and software centres that take no SVG look for.
//
//   scrivo_render_icon <icon.svg> <theme folder> <name> <size>...
//
// writes <theme folder>/<size>x<size>/apps/<name>.png for every size.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

namespace
{

bool renderAt(QSvgRenderer& renderer, int size, const QString& target)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return QDir().mkpath(QFileInfo(target).path()) && image.save(target, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <icon.svg> <theme folder> <name> <size>...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        const QString target =
            QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(name);
        if (size <= 0 || !renderAt(renderer, size, target)) {
            std::fprintf(stderr, "%s: cannot write the icon of size %s\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
