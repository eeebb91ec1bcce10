// The drawing surface of every window and control that paints: a persistent picture box. Drawing goes into
// a back buffer that the widget shows and that keeps its content until it is painted over or cleared, with
// the classic drawing rules: lines leave out their end pixel, box outlines include both corners, arcs take
// radian angles counter-clockwise from three o'clock, pixels can be read back exactly, text is printed with
// its top-left corner at the given point, pictures are painted stretched by plain copy or OR (filtered when
// their size changes, pixel for pixel otherwise), and polygon regions are filled with stock or solid
// brushes. Shapes are never antialiased. Coordinates are pixels
// (15 twips each, see Twips.h); fractional coordinates are rounded to the nearest pixel.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QWidget>
#include <vector>

namespace lv {

// How a picture is combined with what lies under it: plain copy, or a bitwise OR of the colours.
enum class PaintMode { Copy, Or };

// The stock brushes of the classic drawing interface; Null fills nothing.
enum class StockBrush { White, LightGray, Gray, DarkGray, Black, Null };

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The colour that `clear` fills with. Changing it does not repaint; call `clear`.
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor& color) { backColor_ = color; }

    // The picture shown under everything drawn, at (0, 0) in its natural size. Setting it clears the
    // surface, so the new picture shows at once. A null image removes it.
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);

    // The colour of printed text. Text uses the widget's font().
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color) { foreColor_ = color; }

    // Fills the surface with the back colour and puts the picture back.
    void clear();

    // A line from (x1, y1) towards (x2, y2); the end pixel itself is not drawn. Wider lines are drawn
    // with square ends.
    void line(double x1, double y1, double x2, double y2, const QColor& color, int width = 1);
    // The outline of the box with corners (x1, y1) and (x2, y2), both corners included.
    void box(double x1, double y1, double x2, double y2, const QColor& color);
    void circle(double cx, double cy, double radius, const QColor& color);
    // The arc from `startAngle` to `endAngle`, radians counter-clockwise from three o'clock (0 .. 2π); an
    // end angle below the start runs through three o'clock.
    void arc(double cx, double cy, double radius, double startAngle, double endAngle, const QColor& color);

    void setPixel(double x, double y, const QColor& color);
    // The colour of one pixel; an invalid colour outside the surface.
    QColor pixel(double x, double y) const;

    // Prints `text` in the fore colour with the top-left corner of its first line at (x, y); lines are
    // separated by "\n". The background stays (transparent text).
    void print(double x, double y, const QString& text);
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

    // A printed text that still shows: its text and where its ink lies on the surface.
    struct PrintedText {
        QString text;
        QRect ink;
    };
    // The texts printed since the surface was last cleared, less those a picture or a filled polygon
    // has since covered whole; the oldest first. A control places its labels clear of them (the dial's
    // title), and checks of a window's texts read them (a drawn number that runs into a label). The list
    // keeps the latest kPrintedTextLimit.
    const std::vector<PrintedText>& printedTexts() const { return printed_; }
    static constexpr size_t kPrintedTextLimit = 512;

    // Where pictures and filled boxes (polygons that are upright rectangles) were painted since the surface
    // was last cleared, the oldest first, less those a later picture or box painted over whole: a text that
    // lies on one should stay inside it, and checks of a window's texts look for texts that cross their
    // edges. The list keeps the latest kPaintedAreaLimit.
    const std::vector<QRect>& paintedAreas() const { return painted_; }
    static constexpr size_t kPaintedAreaLimit = 512;

    // Paints `source` (the whole picture when empty) of `picture` stretched into `target`; a stretched
    // picture is filtered, one at its own size copied exactly. Fails with error 5 without a picture.
    void paintPicture(const QImage& picture, const QRectF& target, PaintMode mode = PaintMode::Copy,
                      const QRect& source = {});

    // Fills the region inside the polygon (alternate filling): pixels whose centres lie inside, so a
    // rectangle's right and bottom edges stay out as in a classic region.
    void fillPolygon(const QPolygon& points, StockBrush brush);
    void fillPolygon(const QPolygon& points, const QColor& solid);

    // The back buffer as shown.
    const QImage& image() const;

signals:
    // Mouse events in pixels relative to the surface. `mouseMove` carries the buttons held.
    void mouseDown(Qt::MouseButton button, QPointF pos);
    void mouseMove(Qt::MouseButtons buttons, QPointF pos);
    void mouseUp(Qt::MouseButton button, QPointF pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitBuffer() const;
    // Drops the printed texts whose ink lies wholly where `covers` says the surface was painted over.
    template <typename Covers>
    void forgetCovered(Covers covers);
    // Adds an area to paintedAreas(); `covers`: the areas it lies over whole are painted over and dropped.
    void rememberPainted(const QRect& area, bool covers);

    mutable QImage buffer_;
    QImage picture_;
    QColor backColor_;
    QColor foreColor_ = Qt::black;
    std::vector<PrintedText> printed_;
    std::vector<QRect> painted_;
};

// The colour of a stock brush (Null has none: an invalid colour).
QColor stockBrushColor(StockBrush brush);

} // namespace lv
