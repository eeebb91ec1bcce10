// Build-time tool: draws an SVG source into a picture file, so the shipped and built-in pictures come
// from reviewable sources. Further SVG layers are drawn over the first in order, so one drawing can stand
// on several backgrounds. The file's format follows its extension (.ico, .bmp, .png, .jpg); formats
// without transparency get a white ground.
//
//   RenderPicture <source.svg> <picture file> <width> <height> [<layer.svg>...]
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the fonts of texts inside the drawings
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: RenderPicture <source.svg> <picture file> <width> <height> [<layer.svg>...]\n");
        return 2;
    }
    const QString target = args[2];
    const QSize size(args[3].toInt(), args[4].toInt());
    const QStringList sources = QStringList{args[1]} + args.mid(5);
    const QByteArray format = QFileInfo(target).suffix().toLower().toLatin1();
    const bool transparent = format == "ico" || format == "png";
    QImage picture(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    picture.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&picture);
    for (const QString& source : sources) {
        QSvgRenderer svg(source);
        if (!svg.isValid() || size.isEmpty()) {
            std::fprintf(stderr, "RenderPicture: cannot read %s or bad size\n", qPrintable(source));
            return 1;
        }
        svg.render(&painter);
    }
    painter.end();

    QDir().mkpath(QFileInfo(target).absolutePath());
    QImageWriter writer(target, format);
    if (!writer.write(picture)) {
        std::fprintf(stderr, "RenderPicture: writing %s: %s\n", qPrintable(target), qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
