// The persistent drawing surface. Thin lines and box outlines are set pixel by pixel so that their end
// and corner rules are exact; everything else goes through an aliased QPainter on the back buffer.
#include "platform/gui/PictureBox.h"

#include "platform/LvError.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace lv {

namespace {

int toPixel(double v)
{
    return int(std::lround(v));
}

} // namespace

QColor stockBrushColor(StockBrush brush)
{
    switch (brush) {
    case StockBrush::White: return QColor(255, 255, 255);
    case StockBrush::LightGray: return QColor(192, 192, 192);
    case StockBrush::Gray: return QColor(128, 128, 128);
    case StockBrush::DarkGray: return QColor(64, 64, 64);
    case StockBrush::Black: return QColor(0, 0, 0);
    case StockBrush::Null: break;
    }
    return {};
}

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent), backColor_(palette().color(QPalette::Window))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    clear();
}

void PictureBox::setPicture(const QImage& picture)
{
    picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32);
    clear();
}

void PictureBox::clear()
{
    fitBuffer();
    printed_.clear();
    painted_.clear();
    buffer_.fill(backColor_);
    if (!picture_.isNull()) {
        QPainter p(&buffer_);
        p.drawImage(0, 0, picture_);
    }
    update();
}

void PictureBox::line(double x1, double y1, double x2, double y2, const QColor& color, int width)
{
    fitBuffer();
    int x = toPixel(x1), y = toPixel(y1);
    const int xe = toPixel(x2), ye = toPixel(y2);
    if (width > 1) {
        QPainter p(&buffer_);
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(x, y, xe, ye);
        update();
        return;
    }
    // Bresenham's walk from the start point; the loop stops before plotting the end point.
    const int dx = std::abs(xe - x), sx = x < xe ? 1 : -1;
    const int dy = -std::abs(ye - y), sy = y < ye ? 1 : -1;
    int err = dx + dy;
    const QRgb rgb = color.rgb();
    while (x != xe || y != ye) {
        if (buffer_.valid(x, y))
            buffer_.setPixel(x, y, rgb);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    update();
}

void PictureBox::box(double x1, double y1, double x2, double y2, const QColor& color)
{
    fitBuffer();
    const int left = std::min(toPixel(x1), toPixel(x2)), right = std::max(toPixel(x1), toPixel(x2));
    const int top = std::min(toPixel(y1), toPixel(y2)), bottom = std::max(toPixel(y1), toPixel(y2));
    const QRect r(QPoint(left, top), QPoint(right, bottom));
    QPainter p(&buffer_);
    p.fillRect(r.left(), r.top(), r.width(), 1, color);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, color);
    p.fillRect(r.left(), r.top(), 1, r.height(), color);
    p.fillRect(r.right(), r.top(), 1, r.height(), color);
    update();
}

void PictureBox::circle(double cx, double cy, double radius, const QColor& color)
{
    fitBuffer();
    QPainter p(&buffer_);
    p.setPen(QPen(color, 0));
    p.setBrush(Qt::NoBrush);
    const int r = toPixel(radius);
    p.drawEllipse(QPoint(toPixel(cx), toPixel(cy)), r, r);
    update();
}

void PictureBox::arc(double cx, double cy, double radius, double startAngle, double endAngle, const QColor& color)
{
    fitBuffer();
    constexpr double sixteenthsPerRadian = 180.0 * 16.0 / std::numbers::pi;
    double span = endAngle - startAngle;
    if (span < 0)
        span += 2 * std::numbers::pi;
    QPainter p(&buffer_);
    p.setPen(QPen(color, 0));
    const int r = toPixel(radius);
    p.drawArc(QRect(toPixel(cx) - r, toPixel(cy) - r, 2 * r, 2 * r), int(std::lround(startAngle * sixteenthsPerRadian)),
              int(std::lround(span * sixteenthsPerRadian)));
    update();
}

void PictureBox::setPixel(double x, double y, const QColor& color)
{
    fitBuffer();
    const int px = toPixel(x), py = toPixel(y);
    if (!buffer_.valid(px, py))
        return;
    buffer_.setPixel(px, py, color.rgb());
    update();
}

QColor PictureBox::pixel(double x, double y) const
{
    fitBuffer();
    const int px = toPixel(x), py = toPixel(y);
    if (!buffer_.valid(px, py) || px >= width() || py >= height())
        return {};
    return QColor(buffer_.pixel(px, py));
}

void PictureBox::print(double x, double y, const QString& text)
{
    fitBuffer();
    QPainter p(&buffer_);
    p.setFont(font());
    p.setPen(foreColor_);
    const QRectF room(toPixel(x), toPixel(y), 1e6, 1e6);
    p.drawText(room, Qt::AlignLeft | Qt::AlignTop, text);
    update();
    if (text.trimmed().isEmpty())
        return;
    // The ink: on one line the glyphs' own bounds from the baseline, on more the lines' box.
    const QFontMetrics metrics(font());
    const QRect ink = text.contains(QLatin1Char('\n'))
                          ? metrics.boundingRect(room.toRect(), Qt::AlignLeft | Qt::AlignTop, text)
                          : metrics.tightBoundingRect(text).translated(toPixel(x), toPixel(y) + metrics.ascent());
    if (printed_.size() >= kPrintedTextLimit)
        printed_.erase(printed_.begin());
    printed_.push_back({text, ink});
}

template <typename Covers>
void PictureBox::forgetCovered(Covers covers)
{
    std::erase_if(printed_, [&](const PrintedText& t) { return covers(t.ink); });
}

void PictureBox::rememberPainted(const QRect& area, bool covers)
{
    if (area.isEmpty())
        return;
    // What the new area paints over whole no longer shows (a background painted again at a new size).
    if (covers)
        std::erase_if(painted_, [&](const QRect& old) { return area.contains(old); });
    if (painted_.size() >= kPaintedAreaLimit)
        painted_.erase(painted_.begin());
    painted_.push_back(area);
}

double PictureBox::textWidth(const QString& text) const
{
    return QFontMetricsF(font()).boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text).width();
}

double PictureBox::textHeight(const QString& text) const
{
    return QFontMetricsF(font()).boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text).height();
}

void PictureBox::paintPicture(const QImage& picture, const QRectF& target, PaintMode mode, const QRect& source)
{
    fitBuffer();
    if (picture.isNull())
        throw LvError(InvalidCall, QStringLiteral("paintPicture without a picture"));
    const QRect from = source.isEmpty() ? picture.rect() : source;
    const QRect to(QPoint(toPixel(target.left()), toPixel(target.top())),
                   QSize(toPixel(target.width()), toPixel(target.height())));
    QPainter p(&buffer_);
    if (mode == PaintMode::Or)
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    // A picture painted at another size is filtered, so stretched backgrounds stay clean; at its own
    // size it is copied pixel for pixel.
    p.setRenderHint(QPainter::SmoothPixmapTransform, to.size() != from.size());
    p.drawImage(to, picture, from);
    update();
    rememberPainted(to, mode == PaintMode::Copy);
    if (mode == PaintMode::Copy)
        forgetCovered([&](const QRect& ink) { return to.contains(ink); });
}

void PictureBox::fillPolygon(const QPolygon& points, StockBrush brush)
{
    if (brush == StockBrush::Null)
        return;
    fillPolygon(points, stockBrushColor(brush));
}

void PictureBox::fillPolygon(const QPolygon& points, const QColor& solid)
{
    fitBuffer();
    QPainter p(&buffer_);
    p.setPen(Qt::NoPen);
    p.setBrush(solid);
    p.drawPolygon(points, Qt::OddEvenFill);
    update();
    // An upright rectangle is a box; its right and bottom edges stay out, as the filling leaves them.
    const QRect bounds = points.boundingRect();
    const bool box = std::all_of(points.begin(), points.end(), [&](const QPoint& corner) {
        return (corner.x() == bounds.left() || corner.x() == bounds.right())
               && (corner.y() == bounds.top() || corner.y() == bounds.bottom());
    });
    if (box)
        rememberPainted(bounds.adjusted(0, 0, -1, -1), true);
    forgetCovered([&](const QRect& ink) {
        for (const QPoint& corner : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()})
            if (!points.containsPoint(corner, Qt::OddEvenFill))
                return false;
        return true;
    });
}

const QImage& PictureBox::image() const
{
    fitBuffer();
    return buffer_;
}

void PictureBox::paintEvent(QPaintEvent*)
{
    fitBuffer();
    QPainter p(this);
    p.drawImage(0, 0, buffer_);
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    fitBuffer();
}

void PictureBox::fitBuffer() const
{
    // The widget's size changes at once even while it is hidden, its resize event only when it shows;
    // every drawing call therefore brings the buffer to the current size first. The surface keeps what
    // was drawn; area that is new shows the back colour and the picture.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (size == buffer_.size())
        return;
    QImage next(size, QImage::Format_RGB32);
    next.fill(backColor_);
    QPainter p(&next);
    if (!picture_.isNull())
        p.drawImage(0, 0, picture_);
    p.drawImage(0, 0, buffer_);
    p.end();
    buffer_ = std::move(next);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    guardBoundary("PictureBox mouse down", [&] { emit mouseDown(event->button(), event->position()); });
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    guardBoundary("PictureBox mouse move", [&] { emit mouseMove(event->buttons(), event->position()); });
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    guardBoundary("PictureBox mouse up", [&] { emit mouseUp(event->button(), event->position()); });
}

} // namespace lv
