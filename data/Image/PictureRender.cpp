// Build tool: renders SVG layers, one over the other, into a picture file of a given size. The suite's
// pictures are kept as SVG sources and turned into bitmaps (PNG, BMP) here, so they can be changed later.
//
//   lvpicture <output> <width> <height> <background #rrggbb | none> <layer.svg>...
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // fonts for the texts inside the pictures
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: lvpicture <output> <width> <height> <background|none> <layer.svg>...\n");
        return 2;
    }
    const QSize size(args[2].toInt(), args[3].toInt());
    if (size.isEmpty()) {
        std::fprintf(stderr, "lvpicture: bad size %s x %s\n", qPrintable(args[2]), qPrintable(args[3]));
        return 2;
    }
    QImage image(size, QImage::Format_ARGB32);
    image.fill(args[4] == QLatin1String("none") ? QColor(Qt::transparent) : QColor(args[4]));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    for (int i = 5; i < args.size(); ++i) {
        QSvgRenderer layer(args[i]);
        if (!layer.isValid()) {
            std::fprintf(stderr, "lvpicture: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        layer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    painter.end();
    // Bitmaps without alpha (BMP) get the opaque form; PNG keeps transparency where the layers left it.
    const QImage out = args[1].endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)
                           ? image.convertToFormat(QImage::Format_RGB888)
                           : image;
    if (!out.save(args[1])) {
        std::fprintf(stderr, "lvpicture: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
