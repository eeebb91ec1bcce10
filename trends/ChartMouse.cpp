// The arithmetic of the trend viewer's mouse; see ChartMouse.h.
#include "trends/ChartMouse.h"

#include "trends/Engine.h"

#include <cmath>

namespace lv::trend {

namespace {

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Clamping first matters, since converting a double outside int's range is undefined. With the
// default rounding mode 2.5 gives 2 and 3.5 gives 4.
int nearestWhole(double v) { return int(std::nearbyint(std::clamp(v, -2e9, 2e9))); }

} // namespace

void dragTurn(TrendState& s, const DragStart& start, Single x, Single y)
{
    s.ViewYaw = Single(start.b + (double(start.x) - x) / 5);
    s.ViewPitch = Single(start.a + (double(y) - start.y) / 5);
    // The limits come before CalCamera3D, which derives the eye from these angles and doesn't
    // limit them itself.
    s.ViewPitch = std::clamp<Single>(s.ViewPitch, 0, 40);
    s.ViewYaw = std::clamp<Single>(s.ViewYaw, -80, 80);
    CalCamera3D(s);
}

void dragZoom(TrendState& s, const DragStart& start, Single y)
{
    s.ViewDistance = Single(start.distance + (double(y) - start.y) * 3);
    CalCamera3D(s);
}

void dragPan(TrendState& s, const DragStart& start, Single x, Single y)
{
    // World units per pixel on the data plane, the same ratio ScreenToWorldX uses; a focal length
    // of 0 freezes the pan.
    const double perPixel = s.Camera.Focal == 0 ? 0 : double(s.Camera.EyeZ) / s.Camera.Focal;
    s.PanOffset.X = Single((double(start.x) - x) * perPixel + start.a);
    s.PanOffset.Y = Single((double(y) - start.y) * perPixel + start.b);
    // Rebuilds the eye from the home camera plus PanOffset, and writes the offset back where an
    // edge stopped it.
    ClampView2D(s);
}

void dragZoom2D(TrendState& s, const DragStart& start, Single y)
{
    s.PanOffset.Z = Single((double(y) - start.y) * 300 + start.distance);
    ClampView2D(s);
}

QColor probeColour(const std::function<QColor(int, int)>& pixel, int x, int y, const QColor& background)
{
    // An invalid colour counts as neither, so it ends the probe and then matches no series.
    auto lineOrBackground = [&](const QColor& c) { return c.isValid() && (c.rgb() == qRgb(0, 0, 0) || c.rgb() == background.rgb()); };
    QColor c = pixel(x, y);
    for (int d : {1, -1, 2, -2, 3, -3}) {
        if (!lineOrBackground(c))
            break;
        c = pixel(x, y + d);
    }
    return c;
}

std::vector<int> seriesOfColour(const TrendState& s, const QColor& c)
{
    std::vector<int> found;
    for (int i = 0; i < kSeriesCount; ++i)
        if (c.isValid() && s.SeriesColor[size_t(i)].rgb() == c.rgb())
            found.push_back(i);
    return found;
}

int slotUnderPointer(const TrendState& s, Single x)
{
    if (s.GridSpan == 0)
        return 0;
    // The world position is scaled from the grid's width to slots, so left of the grid the result
    // is negative; tipSlot rejects that.
    return nearestWhole((double(ScreenToWorldX(s, x)) - s.GridLeft) * s.lastSlot() / s.GridSpan);
}

int tipSlot(const TrendState& s, int e, int m)
{
    const int p = s.lastSlot();
    if (!(0 < e && e < p))
        return -1;
    if (s.PointStep <= 1)
        return e;
    m = m / 12 * 12;
    // With a step of 12, m = 30 is cut to 24, and e = 50 gives 24 + (26 / 12 + 1) * 12 = 60. Near
    // the period's end the sum can pass P, hence the clamp.
    const int slot = m + ((e - m) / s.PointStep + 1) * s.PointStep;
    return std::clamp(slot, 0, p);
}

QString plainNumber(Single value) { return QString::number(double(value), 'g', 7); }

QString tipText(const TrendState& s, const QString& caption, int e, const QString& value)
{
    // Seconds in the day view, minutes in the month view: slot 4321 of a day is 21605 s, shown as
    // 06:00:05.
    const int t = 5 * e;
    if (s.DType == QLatin1String("D"))
        return caption + QLatin1Char(' ') + two(t / 3600) + QLatin1Char(':') + two(t % 3600 / 60) + QLatin1Char(':') +
               two(t % 60) + QStringLiteral("  ") + value;
    if (s.DType == QLatin1String("M"))
        return caption + QLatin1Char(' ') + QString::number(s.SelYear) + QLatin1Char('/') + QString::number(s.SelMonth) +
               QLatin1Char('/') + two(t / 1440 + 1) + QStringLiteral("  ") + two(t % 1440 / 60) + QLatin1Char(':') +
               two(t % 60) + QStringLiteral(":00   ") + value;
    // Each month takes 744 slots, 31 days of 24 hours, whatever its real length: slot 800 leaves
    // 56 in month 02, which is day 03, 08:00:00.
    if (s.DType == QLatin1String("Y"))
        return caption + QLatin1Char(' ') + QString::number(s.SelYear) + QLatin1Char('/') + two(e / 744 + 1) + QLatin1Char('/') +
               two(e % 744 / 24 + 1) + QStringLiteral("   ") + two(e % 24) + QStringLiteral(":00:00   ") + value;
    return {};
}

} // namespace lv::trend
