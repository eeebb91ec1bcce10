// Drawing of the scroll bars' images. The 18 colours of each look run across the bar, left to right on
// the vertical bar; the grip carries four dark lines across the thumb and the arrows a shaded grey
// triangle with dark edges.
#include "boards/slidebar/SlideBarLook.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace lv {

namespace {

using Gradient = std::array<QRgb, 18>;

constexpr Gradient kNormalColours{0xE0F8FC, 0xD9F5FA, 0xD1F1F8, 0xC7EEF5, 0xBFEBF4, 0xB6E8F1,
                                  0xAFE4F0, 0xAAE3EF, 0xA6E1EE, 0xD9F8FE, 0xD1F8FE, 0xC4F6FD,
                                  0xB4F4FE, 0xA1F2FE, 0x8FEFFD, 0x7EECFC, 0x6FEAFB, 0x64E9FB};
constexpr Gradient kActiveColours{0xFCFAE0, 0xFAF8D9, 0xF8F6D1, 0xF5F2C7, 0xF4F1BF, 0xF1EDB6,
                                  0xF0EEAF, 0xEFECAA, 0xEEEBA6, 0xFEFCD9, 0xFEFAD1, 0xFDF7C4,
                                  0xFEF8B4, 0xFEF6A1, 0xFDF38F, 0xFCF07E, 0xFBED6F, 0xFBEC64};

constexpr int kThickness = 18;
constexpr int kGripLength = 16;

// An image `height` rows high whose columns carry the gradient.
QImage gradientImage(const Gradient& colours, int height)
{
    QImage image(kThickness, height, QImage::Format_RGB32);
    for (int x = 0; x < kThickness; ++x)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, 0xFF000000u | colours[size_t(x)]);
    return image;
}

QImage gripImage(const Gradient& colours)
{
    QImage image = gradientImage(colours, kGripLength);
    QPainter p(&image);
    // Four lines 11 px long, 4 px apart, centred on the grip.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect(4, 2 + 4 * i, 11, 1), QColor(0x6A, 0x72, 0x90));
    return image;
}

QImage arrow(const Gradient& colours, bool up)
{
    QImage image = gradientImage(colours, kThickness);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A triangle 13 px wide and 9 px high, shaded from light grey to dark grey, with dark edges.
    const double apex = up ? 4.5 : 13.5, base = up ? 13.5 : 4.5;
    QPainterPath triangle;
    triangle.moveTo(9, apex);
    triangle.lineTo(15.5, base);
    triangle.lineTo(2.5, base);
    triangle.closeSubpath();
    QLinearGradient shade(0, apex, 0, base);
    shade.setColorAt(0, QColor(0xF2, 0xF2, 0xF2));
    shade.setColorAt(1, QColor(0x8C, 0x8C, 0x8C));
    p.setBrush(shade);
    p.setPen(QPen(QColor(0x4A, 0x4A, 0x4A), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(triangle);
    return image;
}

QImage quarterTurn(const QImage& image)
{
    return image.transformed(QTransform().rotate(-90));
}

} // namespace

SlideBarLook SlideBarLook::make(Kind kind, Qt::Orientation orientation)
{
    const Gradient& colours = kind == Kind::Normal ? kNormalColours : kActiveColours;
    SlideBarLook look{arrow(colours, true), gripImage(colours), gradientImage(colours, 1), arrow(colours, false)};
    if (orientation == Qt::Horizontal) {
        look.nearArrow = quarterTurn(look.nearArrow);
        look.grip = quarterTurn(look.grip);
        look.slice = quarterTurn(look.slice);
        look.farArrow = quarterTurn(look.farArrow);
    }
    return look;
}

} // namespace lv
