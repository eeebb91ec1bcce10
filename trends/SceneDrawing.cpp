// The trend viewer's drawing; see SceneDrawing.h.
#include "trends/SceneDrawing.h"

#include "trends/Engine.h"

#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace lv::trend {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);
const QColor kMargin(255, 255, 128);

// Cuts the segment to the rectangle (Liang-Barsky); false when nothing of it lies inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right, double bottom)
{
    // t runs from 0 at the first end to 1 at the second; t0 and t1 bound the part still kept and
    // can only move towards each other.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    // One entry each for left, right, top and bottom: p is the movement towards the outside of
    // that edge, q the start's distance inside it. A negative p means the line enters across the
    // edge, a positive one that it leaves.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge, so there is no crossing to compute and a division
        // by 0 is avoided. It is either wholly outside or not limited by this edge.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // From x = -10 to 10 with left = 0: p = -20 and q = -10 give r = 0.5, so t0 becomes 0.5
        // and the start moves to x = 0.
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    const double sx = x1, sy = y1;
    // An end that needs no cut is left untouched, so it keeps its exact coordinates.
    if (t1 < 1) {
        x2 = sx + t1 * dx;
        y2 = sy + t1 * dy;
    }
    if (t0 > 0) {
        x1 = sx + t0 * dx;
        y1 = sy + t0 * dy;
    }
    return true;
}

// A line on the picture; one with a coordinate that is not finite is left out, and one that runs far
// outside is cut to a margin around the picture first (a point behind the eye projects very far away).
void drawLine(PictureBox& pic, double x1, double y1, double x2, double y2, const QColor& color, int width = 1)
{
    if (!drawable(x1) || !drawable(y1) || !drawable(x2) || !drawable(y2))
        return;
    // The margin grows with the pen, so the cut end of a wide line stays out of sight beyond the
    // picture's border.
    const double margin = 4 + width;
    const QImage& image = pic.image();
    if (!clipSegment(x1, y1, x2, y2, -margin, -margin, image.width() + margin, image.height() + margin))
        return;
    if (width == 2) {
        // Two one-pixel lines side by side: as wide as a pen of 2, without a painter for every segment of
        // a year of lines.
        const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
        pic.line(x1, y1, x2, y2, color);
        // The second line is shifted across the main direction: to the right for a steep line,
        // downwards for a flat one. Shifted along it, the two would overlap and look one pixel
        // wide.
        pic.line(x1 + (steep ? 1 : 0), y1 + (steep ? 0 : 1), x2 + (steep ? 1 : 0), y2 + (steep ? 0 : 1), color);
        return;
    }
    pic.line(x1, y1, x2, y2, color, width);
}

// Reads the screen coordinates, so both points must have been projected or scaled for this picture
// first.
void drawLine(PictureBox& pic, const Point3D& a, const Point3D& b, const QColor& color, int width = 1)
{
    drawLine(pic, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, color, width);
}

void print(PictureBox& pic, double x, double y, const QString& text, const QColor& color)
{
    // Text cannot be cut like a line, so a label whose position is not finite or is beyond 1e6
    // pixels is dropped.
    if (!drawable(x) || !drawable(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
        return;
    pic.setForeColor(color);
    pic.print(x, y, text);
}

// A label of the 3D view at x, or further left where it would run under the scroll bar over the chart's
// right edge.
void printClearOfScrollBar(PictureBox& pic, double x, double y, const QString& text, const QColor& color)
{
    const double last = pic.image().width() - kScrollBarWidth - 2 - pic.textWidth(text);
    // A non-finite x is passed on unchanged so that print drops the label; the minimum would turn
    // positive infinity into a visible position.
    print(pic, drawable(x) ? std::min(x, last) : x, y, text, color);
}

// A screen coordinate as a whole pixel of a region: nearest, halves to even, kept within the 32-bit range.
int regionCoordinate(double v)
{
    // Clamping comes before the conversion, because converting a double outside the range of int
    // is undefined.
    return int(std::nearbyint(std::clamp(v, -1e8, 1e8)));
}

// Fills the polygon of the given corners of bar `bar` of `row` with a stock brush; a polygon with a
// coordinate that is not finite is not filled.
void fillFace(PictureBox& pic, const BarRow& row, int bar, std::initializer_list<int> corners, StockBrush brush)
{
    QPolygon polygon;
    // The corners have to be given in order around the face; another order would make the polygon
    // cross itself.
    for (int k : corners) {
        const Point3D& p = row.Corner[size_t(k)][size_t(bar)];
        if (!drawable(p.ScreenX) || !drawable(p.ScreenY))
            return;
        polygon << QPoint(regionCoordinate(p.ScreenX), regionCoordinate(p.ScreenY));
    }
    pic.fillPolygon(polygon, brush);
}

// Depth 0 is the front row and gets white; rows further back get darker. Depth 5 gets the null
// brush, so the rearmost of the six rows appears as edges alone.
StockBrush depthBrush(int depth)
{
    static const StockBrush brushes[] = {StockBrush::White, StockBrush::LightGray, StockBrush::Gray,
                                         StockBrush::DarkGray, StockBrush::Black, StockBrush::Null};
    return brushes[std::clamp(depth, 0, 5)];
}

// The common body of the three bar shapes: edge colour, outline stored for the hit test, filled region,
// edges.
void drawBarShape(TrendState& s, PictureBox& back, int r, int b, int d, bool selectable, const std::array<int, 6>& outline,
                  std::initializer_list<std::pair<int, int>> edges)
{
    const BarRow& row = s.Bars[size_t(r)];
    // The comparison uses the bar index without the row, so the chosen bar is marked in each drawn
    // row whose shape is selectable.
    const QColor edge = selectable && b == s.SelBar ? kMagenta : depthEdgeColor(d);
    BarOutline stored;
    QPolygon region;
    bool finite = true;
    for (size_t i = 0; i < 6; ++i) {
        const Point3D& p = row.Corner[size_t(outline[i])][size_t(b)];
        finite = finite && drawable(p.ScreenX) && drawable(p.ScreenY);
        const int x = regionCoordinate(p.ScreenX), y = regionCoordinate(p.ScreenY);
        region << QPoint(x, y);
        stored[i] = {Single(x), Single(y)};
    }
    // Outlines are stored by bar without the row. draw3D goes from back to front, so a nearer row
    // overwrites the outlines of the rows behind it, and HitTestBar works on what was stored last.
    if (size_t(b) < s.BarOutlines.size())
        s.BarOutlines[size_t(b)] = stored;
    if (finite)
        back.fillPolygon(region, depthBrush(d));
    // The edges come after the fill, which would otherwise cover their inner half.
    for (auto [from, to] : edges)
        drawLine(back, row.Corner[size_t(from)][size_t(b)], row.Corner[size_t(to)][size_t(b)], edge);
}

// There is no depth buffer: nearer things are painted over farther ones. The floor comes first,
// then the rows from back to front, then the labels, so changing this order changes what is
// hidden.
void draw3D(TrendState& s, PictureBox& back, Long valueLeft)
{
    if (s.Bars.empty())
        return;
    // Each 50 units of scroll bring one more row to the front: 137 / 50 gives row 2. The index is
    // capped at the last existing row.
    const int lastRow = std::min(int(valueLeft / 50), int(s.Bars.size()) - 1);
    ProjectPoints(s, s.FloorPoints);
    if (s.FloorPoints.size() >= 40) {
        const auto& f = s.FloorPoints;
        for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 1}})
            drawLine(back, f[size_t(a)], f[size_t(b)], kBlack);
        // After the four corners the list holds four groups of nine points, starting at 4, 13, 22
        // and 31. The first group is joined to the third and the second to the fourth, which gives
        // the two directions of the floor grid.
        for (int k = 1; k <= 9; ++k) {
            drawLine(back, f[size_t(k + 3)], f[size_t(k + 21)], kBlack);
            drawLine(back, f[size_t(k + 12)], f[size_t(k + 30)], kBlack);
        }
    }
    if (lastRow < 0)
        return;
    // At most six rows are drawn, matching the six depth brushes: with lastRow = 7 these are rows
    // 2 to 7 at depths 5 to 0.
    const int firstRow = std::max(lastRow - 5, 0);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int d = lastRow - r;
        BarRow& row = s.Bars[size_t(r)];
        for (auto& corner : row.Corner)
            ProjectPoints(s, corner);
        const int last = int(row.Values.size()) - 1;
        if (last < 0)
            continue;
        // The shape is chosen from projected corners, not from the yaw, because perspective can
        // show different sides of two bars in the same row. The row's corners must therefore be
        // projected before this runs.
        auto drawBar = [&](int b) {
            const auto& c = row.Corner;
            if (c[2][size_t(b)].ScreenX >= c[1][size_t(b)].ScreenX)
                DrawBarShapeC(s, back, r, b, d);
            else if (c[0][size_t(b)].ScreenX <= c[7][size_t(b)].ScreenX)
                DrawBarShapeB(s, back, r, b, d);
            else
                DrawBarShapeA(s, back, r, b, d);
        };
        // The sign of the yaw sets the order along the row, so that bars drawn later cover their
        // neighbours correctly. Drawing stops at the chosen bar, which leaves its side uncovered:
        // with 12 bars and SelBar = 4, bars 0 to 4 are drawn for a positive yaw and 11 down to 4
        // otherwise.
        if (s.ViewYaw > 0) {
            const int k = s.SelBar == -1 ? last : std::min<int>(s.SelBar, last);
            for (int b = 0; b <= k; ++b)
                drawBar(b);
            const Point3D& at = row.Corner[1][size_t(last)];
            printClearOfScrollBar(back, at.ScreenX, at.ScreenY, row.RowLabel, kBlue);
        } else {
            const int k = s.SelBar == -1 ? 0 : std::max<int>(s.SelBar, 0);
            for (int b = last; b >= k; --b)
                drawBar(b);
        }
    }
    // The front row was projected as the last pass of the loop above, so its screen coordinates
    // are current for the labels.
    const BarRow& front = s.Bars[size_t(lastRow)];
    const int bars = int(front.Values.size());
    for (int b = 0; b < bars; ++b) {
        QString label;
        if (s.DType == QLatin1String("D"))
            label = QString::number(b) + QStringLiteral(":00");
        else if (s.DType == QLatin1String("M"))
            label = QString::number(b + 1) + QStringLiteral("th");
        else if (s.DType == QLatin1String("Y"))
            label = QString::number(b + 1) + QStringLiteral("M");
        else
            continue;
        const Point3D& at = front.Corner[0][size_t(b)];
        printClearOfScrollBar(back, double(at.ScreenX) - 10, at.ScreenY, label, kRed);
    }
    // The upper bound matters because the hovered index may come from a row with more bars than
    // the present one.
    if (s.HoverBar != -1 && s.HoverBar >= 0 && s.HoverBar < bars) {
        const Point3D& at = front.Corner[5][size_t(s.HoverBar)];
        print(back, double(at.ScreenX) - 10, double(at.ScreenY) - 10,
              QStringLiteral("Output_Power ") + formatNumber(front.Values[size_t(s.HoverBar)], QStringLiteral("0.0")) +
                  QLatin1Char(' ') + s.LangText[377],
              kBlue);
    }
}

// Layers are painted in order: axis and grid lines, bars with values, curves, margin strips, and
// the axis and time labels on top. The scale is chosen first because the axis points depend on it.
void draw2D(TrendState& s, PictureBox& back)
{
    const int W = back.image().width(), H = back.image().height();
    // Screen y grows downwards, so the picture's lower border H gives the smaller world value.
    const double bottom = ScreenToWorldY(s, Single(H)), top = ScreenToWorldY(s, 0);
    const double span = top - bottom;
    const int rounded = int(std::nearbyint(std::clamp(bottom, -2e9, 2e9)));
    // The visible height selects a step of 1, 10, 25 or 50 for the ten axis intervals, and the
    // lower end is rounded to that step. A span of 180 from 63 gives 63 / 25 * 25 = 50, hence an
    // axis from 50 to 300.
    if (span < 10) {
        s.ScaleMin = Single(rounded);
        s.ScaleMax = s.ScaleMin + 10;
    } else if (span < 100) {
        s.ScaleMin = Single(rounded / 10 * 10);
        s.ScaleMax = s.ScaleMin + 100;
    } else if (span < 250) {
        s.ScaleMin = Single(rounded / 25 * 25);
        s.ScaleMax = s.ScaleMin + 250;
    } else {
        s.ScaleMin = Single(rounded / 50 * 50);
        s.ScaleMax = s.ScaleMin + 500;
    }
    if (s.AxisPoints.size() >= 22)
        for (int k = 0; k <= 10; ++k) {
            // Points 0 to 10 are one end of the eleven axis lines and 11 to 21 the other, so both
            // get the same height. For an axis from 50 to 300, k = 3 lies at 125.
            const Single y = Single((double(s.ScaleMax) - s.ScaleMin) / 10 * k + s.ScaleMin);
            s.AxisPoints[size_t(k)].Y = y;
            s.AxisPoints[size_t(k + 11)].Y = y;
        }
    int last = -1;
    ProjectFlat(s, s.AxisPoints, 1, 0, last);
    // ProjectFlat wrote the end of the axis list into last, so it has to be reset before it can
    // stand for the end of the grid list.
    last = -1;
    ProjectFlat(s, s.GridPoints, 1, 0, last);
    if (s.AxisPoints.size() >= 22)
        for (int k = 0; k <= 10; ++k)
            drawLine(back, s.AxisPoints[size_t(k)], s.AxisPoints[size_t(k + 11)], kBlack);
    // The list holds n + 1 points for one end of the lines and as many for the other: 50 points
    // give n = 24, and point j is joined to point j + 25.
    const int n = (int(s.GridPoints.size()) - 1) / 2;
    for (int j = 0; j <= n && j + n + 1 < int(s.GridPoints.size()); ++j)
        drawLine(back, s.GridPoints[size_t(j)], s.GridPoints[size_t(j + n + 1)], kBlack);

    // The bars of the shown period as flat faces with their values.
    if (s.FrontRow >= 0 && size_t(s.FrontRow) < s.Bars.size()) {
        BarRow& row = s.Bars[size_t(s.FrontRow)];
        // Projected again on each drawing, because DrawBrowseMap puts map coordinates into the
        // same screen fields. The flat face needs just these four corners.
        for (int k : {0, 1, 5, 6})
            ProjectPoints(s, row.Corner[size_t(k)]);
        const auto& c = row.Corner;
        const int bars = int(row.Values.size());
        auto middle = [&](int b) { return (double(c[5][size_t(b)].ScreenX) + c[6][size_t(b)].ScreenX) / 2; };
        for (int b = 0; b < bars; ++b) {
            fillFace(back, row, b, {0, 1, 6, 5}, StockBrush::White);
            drawLine(back, c[5][size_t(b)], c[6][size_t(b)], kBlack);
            drawLine(back, c[1][size_t(b)], c[6][size_t(b)], kBlack);
            drawLine(back, c[5][size_t(b)], c[0][size_t(b)], kBlack);
        }
        // The values centred over their bars and clear of the bar tops. Where the value with its unit is
        // wider than the room between two bars, the number alone is written, so that neighbours never run
        // into each other.
        for (int b = 0; b < bars; ++b) {
            const double x = middle(b);
            // The room is the distance to the next bar's middle less 4 pixels; the last bar
            // measures to the one before it. A single bar has no neighbour and gets a practically
            // unlimited room.
            double room = bars > 1 ? std::abs(middle(b == bars - 1 ? b - 1 : b + 1) - x) - 4 : 1e9;
            if (!drawable(room))
                room = 1e9;
            const QString number = formatNumber(row.Values[size_t(b)], QStringLiteral("0.0"));
            QString text = number + s.LangText[377];
            if (back.textWidth(text) > room)
                text = number;
            // The label is raised by its own height plus 2 pixels, but by no less than 14, so it
            // clears the bar's top edge with a larger font too.
            const double lift = std::max(14.0, back.textHeight(text) + 2);
            print(back, x - back.textWidth(text) / 2, double(c[5][size_t(b)].ScreenY) - lift, text, kBlack);
        }
    }

    // The visible range of points, in whole hours of slots.
    const int m = s.LinePoints.empty() ? -1 : int(s.LinePoints[0].size()) - 1;
    if (m > 0 && s.GridSpan != 0) {
        auto slotAt = [&](double screenX) {
            // Reverses the placement done by the loaders: GridLeft gives slot 0 and GridLeft +
            // GridSpan slot m. The result is clamped before it is converted to int.
            const double v = (double(ScreenToWorldX(s, Single(screenX))) - s.GridLeft) / s.GridSpan * m;
            return int(std::nearbyint(std::clamp(v, -32768.0, 32767.0)));
        };
        // The steps 1, 4 and 12 all divide 12. Starting at a multiple of 12 therefore picks the
        // same points while the view is panned, and a thinned curve does not change its shape:
        // slot 100 becomes 96.
        int first = slotAt(0) / 12 * 12;
        int lastPoint = slotAt(W) / 12 * 12;
        first = std::max(first, 0);
        lastPoint = std::min(lastPoint, m);
        // Long ranges are thinned to save segments. The two tests below refine the step as the
        // view narrows, and the later one wins: 900 visible slots first get 4, then 1.
        s.PointStep = s.DType == QLatin1String("Y") ? 4 : 12;
        if (lastPoint - first < 3000)
            s.PointStep = 4;
        if (lastPoint - first < 1000)
            s.PointStep = 1;
        const int step = s.PointStep;
        for (int series = 0; series < kSeriesCount && size_t(series) < s.LinePoints.size(); ++series) {
            if (!s.SeriesTicked[size_t(series)])
                continue;
            // A copy is passed because the function takes the end by reference and may write to
            // it, while lastPoint is needed unchanged for the other series.
            int l = lastPoint;
            ProjectFlatSeries(s, s.LinePoints, series, step, first, l);
        }
        for (int series = 0; series < kSeriesCount && size_t(series) < s.LinePoints.size(); ++series) {
            if (!s.SeriesTicked[size_t(series)])
                continue;
            const auto& pts = s.LinePoints[size_t(series)];
            for (int i = first; i <= lastPoint - 2 * step; i += step) {
                const Point3D& a = pts[size_t(i)];
                const Point3D& b = pts[size_t(i + step)];
                if (a.Y != 0 && b.Y != 0) // a value of 0 is a gap
                    drawLine(back, a, b, s.SeriesColor[size_t(series)], 2);
            }
        }
    }

    // Margin strips under the labels.
    back.fillPolygon(QPolygon(QRect(0, H - 15, W, 15)), kMargin);
    // Painted after bars and curves and before the labels, so nothing drawn earlier runs through
    // the numbers.
    back.fillPolygon(QPolygon(QRect(0, 0, 15, H)), kMargin);

    // The axis shows the units of the hovered series. With no series hovered (-1) the clamp
    // selects series 0.
    const int hover = std::clamp<int>(s.HoverSeries, 0, kSeriesCount - 1);
    const double factor = s.SeriesScale[size_t(hover)] == 0 ? 1 : s.SeriesScale[size_t(hover)];
    if (s.AxisPoints.size() >= 22)
        for (int k = 0; k <= 10; ++k) {
            const Point3D& at = s.AxisPoints[size_t(k)];
            double x = double(at.ScreenX) - 30;
            // When the view is panned so that the axis lies near or beyond the left border, its
            // numbers stay at the border instead of leaving the picture.
            if (x < 0)
                x = 3;
            // Undoes the series factor: a line at world height 100 is labelled 2 for a factor of
            // 50. A factor of 0 was replaced by 1 above to keep this division valid.
            const double value = (k / 10.0 * (double(s.ScaleMax) - s.ScaleMin) + s.ScaleMin) / factor;
            print(back, x, at.ScreenY, axisValueText(value), s.SeriesColor[size_t(hover)]);
        }
    // The time labels under the grid lines. On a narrow chart the labels would run together: then only
    // every second (third...) line is labelled, as many as leave a few pixels between the widest labels.
    const bool hours = s.DType == QLatin1String("D");
    auto labelText = [&](int j) { return hours ? QStringLiteral("%1:00").arg(j, 2) : QString::number(j + 1); };
    int every = 1;
    if (n > 1) {
        double widest = 0;
        for (int j = 0; j < n; ++j)
            widest = std::max(widest, back.textWidth(labelText(j)));
        const double spacing = std::abs(double(s.GridPoints[1].ScreenX) - s.GridPoints[0].ScreenX);
        if (drawable(spacing) && spacing > 0)
            every = std::clamp(int(std::ceil((widest + 4) / spacing)), 1, n);
    }
    for (int j = 0; j < n; j += every) {
        const Point3D& at = s.GridPoints[size_t(j)];
        // The labels follow the lower end of the grid lines but are held at the top of the margin
        // strip when that end lies below it.
        const double y = std::min<double>(at.ScreenY, H - 15);
        // An hour names an instant, so its label sits at the line. A day or month names the space
        // between two lines and is placed near its middle; j stays below n, so point j + 1 exists.
        const double x = hours ? double(at.ScreenX) - 10 : (double(at.ScreenX) + s.GridPoints[size_t(j + 1)].ScreenX) / 2 - 5;
        print(back, x, y, labelText(j), kBlack);
    }
}

} // namespace

QColor depthEdgeColor(int depth)
{
    // The green rises by 51 per row: the front row's edges are black, depth 3 has 153 and depth 5
    // has 255. Greater depths stay at 255.
    return QColor(0, int(std::lround(std::clamp(depth, 0, 5) * 255.0 / 5)), 0);
}

QString axisValueText(double value)
{
    // Formatting to two decimals and reading the text back rounds the value; printing the number
    // again drops trailing zeros, so 2.50 appears as 2.5.
    const double rounded = formatNumber(value, QStringLiteral("0.00")).toDouble();
    const QString text = QString::number(rounded, 'g', 15);
    // The leading space takes the place of a minus sign, so positive and negative numbers line up
    // approximately.
    return rounded < 0 ? text : QLatin1Char(' ') + text;
}

// The outline follows the silhouette. Corner 5 is not part of it, since it lies inside, where
// three of the edges meet.
void DrawBarShapeA(TrendState& s, PictureBox& back, int row, int bar, int depth)
{
    drawBarShape(s, back, row, bar, depth, true, {0, 1, 6, 3, 4, 7},
                 {{5, 6}, {3, 6}, {1, 6}, {5, 0}, {5, 4}, {3, 4}, {4, 7}, {1, 0}});
}

// Corners 2 and 7 are not used by this shape. It is not selectable, so a chosen bar drawn this way
// keeps the edge colour of its depth.
void DrawBarShapeB(TrendState& s, PictureBox& back, int row, int bar, int depth)
{
    drawBarShape(s, back, row, bar, depth, false, {1, 6, 3, 4, 5, 0}, {{5, 6}, {1, 6}, {5, 0}, {5, 4}, {3, 4}, {3, 6}, {1, 0}});
}

// Here corner 6 is the inner one where three edges meet, and corner 2 joins the outline in its
// place.
void DrawBarShapeC(TrendState& s, PictureBox& back, int row, int bar, int depth)
{
    drawBarShape(s, back, row, bar, depth, true, {0, 1, 2, 3, 4, 5},
                 {{5, 6}, {3, 6}, {1, 6}, {5, 0}, {5, 4}, {3, 4}, {3, 2}, {1, 0}});
}

// The picture is cleared before the mode is tested, so a mode other than 2 or 3 leaves it empty.
void DrawScene(TrendState& s, PictureBox& back, Long valueLeft)
{
    back.clear();
    if (s.ViewMode == 3)
        draw3D(s, back, valueLeft);
    else if (s.ViewMode == 2)
        draw2D(s, back);
}

// Draws into map and then copies it to frame; map stays free of the view rectangle so that
// DrawBrowseFrame can restore from it. The screen fields of the shared points hold map coordinates
// afterwards, so the chart has to project them again before use.
void DrawBrowseMap(TrendState& s, PictureBox& browse, PictureBox& map, PictureBox& frame, const QImage& strip)
{
    map.clear();
    if (!strip.isNull())
        browse.paintPicture(strip, QRectF(0, 0, browse.width(), 24));
    const double w = map.image().width(), h = map.image().height();
    if (s.FrontRow >= 0 && size_t(s.FrontRow) < s.Bars.size()) {
        BarRow& row = s.Bars[size_t(s.FrontRow)];
        for (int k : {0, 1, 5, 6})
            ScalePoints(row.Corner[size_t(k)], s.SceneWidth, s.SceneHeight, Single(w), Single(h));
        for (int b = 0; b < int(row.Values.size()); ++b) {
            const auto& c = row.Corner;
            fillFace(map, row, b, {0, 1, 6, 5}, StockBrush::White);
            drawLine(map, c[5][size_t(b)], c[6][size_t(b)], kBlack);
            drawLine(map, c[1][size_t(b)], c[6][size_t(b)], kBlack);
            drawLine(map, c[5][size_t(b)], c[0][size_t(b)], kBlack);
        }
    }
    // All series with values are drawn, whether ticked or not, and without thinning.
    for (int series = 0; series < kSeriesCount && size_t(series) < s.LinePoints.size(); ++series) {
        ScaleSeries(s.LinePoints, series, s.SceneWidth, s.SceneHeight, Single(w), Single(h));
        const auto& pts = s.LinePoints[size_t(series)];
        // The size is converted to int before 1 is subtracted, as an unsigned size of 0 would wrap
        // to a huge bound.
        for (int i = 0; i + 1 < int(pts.size()) - 1; ++i)
            if (pts[size_t(i)].Y != 0 && pts[size_t(i + 1)].Y != 0)
                drawLine(map, pts[size_t(i)], pts[size_t(i + 1)], s.SeriesColor[size_t(series)]);
    }
    frame.paintPicture(map.image(), QRectF(0, 0, map.image().width(), map.image().height()));
}

// Takes the chart's pixel corners back to world coordinates and scales them into the map, so the
// rectangle shows what the 2D camera currently sees. The camera must be up to date before the
// call.
void DrawBrowseFrame(TrendState& s, PictureBox& map, PictureBox& frame, int chartWidth, int chartHeight)
{
    std::vector<Point3D> corners(4);
    const Single left = ScreenToWorldX(s, 0), right = ScreenToWorldX(s, Single(chartWidth));
    const Single upper = ScreenToWorldY(s, 0), lower = ScreenToWorldY(s, Single(chartHeight));
    SetPoint3D(corners[0], left, upper, 0);
    SetPoint3D(corners[1], left, lower, 0);
    SetPoint3D(corners[2], right, lower, 0);
    SetPoint3D(corners[3], right, upper, 0);
    ScalePoints(corners, s.SceneWidth, s.SceneHeight, Single(map.image().width()), Single(map.image().height()));
    // Copying the stored map over the frame erases the previous rectangle without drawing bars and
    // curves again.
    frame.paintPicture(map.image(), QRectF(0, 0, map.image().width(), map.image().height()));
    const Point3D& a = corners[0];
    const Point3D& c = corners[2];
    // The rectangle is parallel to the axes, so the two opposite corners a and c supply the
    // coordinates of all four sides.
    drawLine(frame, a.ScreenX, a.ScreenY, c.ScreenX, a.ScreenY, kBlack, 2);
    drawLine(frame, c.ScreenX, a.ScreenY, c.ScreenX, c.ScreenY, kBlack, 2);
    drawLine(frame, c.ScreenX, c.ScreenY, a.ScreenX, c.ScreenY, kBlack, 2);
    drawLine(frame, a.ScreenX, c.ScreenY, a.ScreenX, a.ScreenY, kBlack, 2);
}

} // namespace lv::trend
