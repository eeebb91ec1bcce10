// The trend viewer's camera, projections, transforms and hit test; see Engine.h.
#include "trends/Engine.h"

#include <algorithm>
#include <cmath>

namespace lv::trend {

namespace {

// Degrees to radians with the value of pi the camera and the projection use.
constexpr double kRadians = 3.14159 / 180.0;

// a / b, or 0 when b is 0 or the quotient is not finite.
double quotient(double a, double b)
{
    if (b == 0)
        return 0;
    // Catches overflow and NaN too, so no infinite coordinate reaches the screen positions
    // computed from it.
    const double q = a / b;
    return std::isfinite(q) ? q : 0;
}

} // namespace

// Slots last 5 seconds in the day view (86400 / 5 = 17280) and 5 minutes in the month view (31 *
// 288 = 8928); the year view has hours in twelve months of 744, also 8928. tipText relies on these
// lengths. Another kind gives 0, for which tipSlot finds no slot.
int TrendState::lastSlot() const
{
    if (DType == QLatin1String("D"))
        return 17280;
    if (DType == QLatin1String("M") || DType == QLatin1String("Y"))
        return 8928;
    return 0;
}

TrendState::TrendState()
{
    // The colours also serve as keys: seriesOfColour finds a series by the exact RGB under the
    // pointer. Two equal entries would both be reported, and probeColour would skip a black one.
    static const int colours[kSeriesCount][3] = {
        {255, 0, 0},     {0, 0, 255},     {0, 255, 0},     {51, 153, 255},  {0, 153, 0},
        {102, 255, 255}, {102, 102, 255}, {153, 102, 204}, {255, 102, 255}, {255, 51, 0},
        {153, 153, 153}, {153, 51, 51},   {51, 204, 51},   {153, 153, 0},   {0, 0, 153},
        {153, 0, 153},   {255, 102, 102}, {255, 204, 204}, {102, 153, 102}, {102, 51, 153}};
    for (int k = 0; k < kSeriesCount; ++k)
        SeriesColor[size_t(k)] = QColor(colours[k][0], colours[k][1], colours[k][2]);
    SeriesTicked[0] = true;
    SeriesScale.fill(1);
}

void SetPoint3D(Point3D& point, Single x, Single y, Single z)
{
    point.X = x;
    point.Y = y;
    point.Z = z;
}

// Up to a shape of 1.7 to 1 the width sets the focal length, beyond that the height, so a very
// wide window doesn't magnify the scene past its height: 800 x 600 gives 1600, 1000 x 500 gives
// 1700.
double sceneFocal(double width, double height)
{
    constexpr double kWidestShape = 1.7;
    return 2.0 * std::min(width, kWidestShape * height);
}

// Replaces the whole camera but not ViewPitch, ViewYaw or ViewDistance, so the next CalCamera3D
// overwrites the eye and both angles and keeps only the focal length and centre.
void SetCamera(TrendState& s, double eyeX, double eyeY, double eyeZ, double pitch, double yaw, double spare, double focal,
               double centreX, double centreY)
{
    s.Camera = {Single(eyeX), Single(eyeY), Single(eyeZ), Single(pitch), Single(yaw), Single(spare), Single(focal),
                Single(centreX), Single(centreY)};
}

void CalCamera3D(TrendState& s)
{
    // The limit is written back to ViewDistance, so the next drag starts from the distance
    // actually shown.
    if (s.ViewDistance < 1900)
        s.ViewDistance = 1900;
    if (s.ViewDistance > 4000)
        s.ViewDistance = 4000;
    const double p = double(s.ViewPitch) * kRadians;
    const double y = double(s.ViewYaw) * kRadians;
    const double d = s.ViewDistance;
    // The eye moves on a sphere of radius d around (250, 0, ScrollOffset - 300). With both angles
    // and the scroll at 0 and d = 1900 it stands at (250, 0, 1600).
    s.Camera.EyeX = Single(d * std::cos(p) * std::sin(y) + 250);
    s.Camera.EyeZ = Single(d * std::cos(p) * std::cos(y) + double(s.ScrollOffset) - 300);
    s.Camera.EyeY = Single(d * std::sin(p));
    // The projection turns the world against the eye's own swing; with the sign reversed like this
    // the sphere's centre always lands on CentreX, CentreY.
    s.Camera.Yaw = -s.ViewYaw;
    s.Camera.Pitch = s.ViewPitch;
}

Single CalYaw(Single targetX, Single targetZ, Single eyeX, Single eyeZ)
{
    // The negative divisor gives the sign of Camera.Yaw. From an eye at x = z = 100 to a target at
    // 0, 0 the ratio is 1 and the result about -45.02, as 3.14 stands in for pi. Equal z values
    // give 0.
    return Single(std::atan(quotient(double(targetX) - eyeX, double(targetZ) - eyeZ)) / -3.14 * 180);
}

Single CalPitch(Single targetX, Single targetY, Single targetZ, Single eyeX, Single eyeY, Single eyeZ)
{
    const double dy = double(targetY) - eyeY;
    if (dy == 0)
        return 0;
    const double dx = double(targetX) - eyeX, dz = double(targetZ) - eyeZ;
    // Height over horizontal distance: an eye above its target gives a positive pitch, as in
    // ViewPitch. Directly above, the distance is 0 and so is the result.
    return Single(std::atan(quotient(dy, std::sqrt(dx * dx + dz * dz))) / -3.14 * 180);
}

void ProjectPoints(const TrendState& s, std::vector<Point3D>& list)
{
    const CameraState& c = s.Camera;
    const Single sp = Single(std::sin(double(c.Pitch) * kRadians)), cp = Single(std::cos(double(c.Pitch) * kRadians));
    const Single sy = Single(std::sin(double(c.Yaw) * kRadians)), cy = Single(std::cos(double(c.Yaw) * kRadians));
    // Moves each point relative to the eye, turns it by yaw, then by pitch, and divides by depth.
    // The camera looks towards negative z, so the depth is -z2. With no turn, eye (250, 0, 1600),
    // focal 1600 and centre (400, 300), the point (350, 100, 0) lands at (500, 200).
    for (Point3D& pt : list) {
        const double dx = double(pt.X) - c.EyeX, dy = double(pt.Y) - c.EyeY, dz = double(pt.Z) - c.EyeZ;
        const double x1 = dz * sy + dx * cy;
        const double z1 = dz * cy - dx * sy;
        const double y2 = dy * cp - z1 * sp;
        const double z2 = dy * sp + z1 * cp;
        const double w = z2 == 0 ? -1 : -z2;
        pt.ScreenX = Single(double(c.Focal) * x1 / w + c.CentreX);
        pt.ScreenY = Single(double(c.CentreY) - double(c.Focal) * y2 / w);
    }
}

// The flat counterpart of ProjectPoints: angles are ignored and the first point's Z sets one scale
// for the whole list. `last` is also an output, as -1 is replaced by the last index for the
// caller.
void ProjectFlat(const TrendState& s, std::vector<Point3D>& list, int step, int first, int& last)
{
    if (last == -1)
        last = int(list.size()) - 1;
    if (list.empty() || step == 0)
        return; // a step of 0 would never reach the end
    const CameraState& c = s.Camera;
    const double dz0 = double(list[0].Z) - c.EyeZ;
    // At depth 0 this equals the divisor of -1 in ProjectPoints.
    const double scale = dz0 == 0 ? -double(c.Focal) : quotient(c.Focal, -dz0);
    const int size = int(list.size());
    // A negative step walks down from `first` to `last`. Skipped points keep their old screen
    // positions, so drawing must use the same step.
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) {
        if (i < 0 || i >= size)
            continue; // only points of the list
        Point3D& pt = list[size_t(i)];
        pt.ScreenX = Single(scale * (double(pt.X) - c.EyeX) + c.CentreX);
        pt.ScreenY = Single(double(c.CentreY) - scale * (double(pt.Y) - c.EyeY));
    }
}

void ProjectFlatSeries(const TrendState& s, LinePointArray& linePoints, int series, int step, int first, int& last)
{
    if (series < 0 || size_t(series) >= linePoints.size())
        return;
    ProjectFlat(s, linePoints[size_t(series)], step, first, last);
}

void ScalePoints(std::vector<Point3D>& list, Single maxX, Single maxY, Single width, Single height)
{
    // Fits the points to the area without a camera; Y is flipped because screen y grows downwards.
    // Y = 25 of 100 at height 400 gives 300. A maximum of 0 puts points at the left or bottom
    // edge.
    for (Point3D& pt : list) {
        pt.ScreenX = Single(quotient(pt.X, maxX) * width);
        pt.ScreenY = Single(double(height) - quotient(pt.Y, maxY) * height);
    }
}

void ScaleSeries(LinePointArray& linePoints, int series, Single maxX, Single maxY, Single width, Single height)
{
    if (series >= 0 && size_t(series) < linePoints.size())
        ScalePoints(linePoints[size_t(series)], maxX, maxY, width, height);
}

Single WorldToScreenX(const TrendState& s, Single x)
{
    // Treats EyeZ as the distance to the data plane and ignores the angles. ScreenToWorldX inverts
    // this, so the two must change together, as must the Y pair.
    return Single(quotient((double(x) - s.Camera.EyeX) * s.Camera.Focal, s.Camera.EyeZ) + s.BackWidth / 2.0);
}

Single WorldToScreenY(const TrendState& s, Single y)
{
    return Single(s.BackHeight / 2.0 - quotient((double(y) - s.Camera.EyeY) * s.Camera.Focal, s.Camera.EyeZ));
}

Single ScreenToWorldX(const TrendState& s, Single x)
{
    return Single(s.Camera.EyeX + quotient((double(x) - s.BackWidth / 2.0) * s.Camera.EyeZ, s.Camera.Focal));
}

Single ScreenToWorldY(const TrendState& s, Single y)
{
    return Single(s.Camera.EyeY + quotient((s.BackHeight / 2.0 - double(y)) * s.Camera.EyeZ, s.Camera.Focal));
}

void ClampView2D(TrendState& s)
{
    const double w = s.BackWidth, h = s.BackHeight;
    CameraState& c = s.Camera;
    // This makes the visible width EyeZ / 200 world units whatever the window's width, so zooming
    // depends on EyeZ alone.
    c.Focal = Single(w * 200);
    c.EyeX = s.HomeCamera2D.EyeX + s.PanOffset.X;
    c.EyeY = s.HomeCamera2D.EyeY + s.PanOffset.Y;
    c.EyeZ = s.HomeCamera2D.EyeZ + s.PanOffset.Z;
    if (c.EyeZ > s.MaxDistance2D)
        c.EyeZ = s.MaxDistance2D;
    if (c.EyeZ < s.MinDistance2D)
        c.EyeZ = s.MinDistance2D;
    const double perPixel = quotient(c.EyeZ, c.Focal);
    // Each edge of the scene may come at most 15 pixels inside the window. If the scene is
    // narrower than the view, both horizontal tests apply and the later one wins, putting its left
    // edge at 15; vertically the top wins in the same way.
    if (w - 15 > WorldToScreenX(s, s.SceneWidth)) {
        c.EyeX = Single(s.SceneWidth - (w / 2 - 15) * perPixel);
        // Storing the corrected offset makes the next drag start from the visible position.
        s.PanOffset.X = c.EyeX - s.HomeCamera2D.EyeX;
    }
    if (WorldToScreenX(s, 0) >= 16) {
        c.EyeX = Single((w / 2 - 15) * perPixel);
        s.PanOffset.X = c.EyeX - s.HomeCamera2D.EyeX;
    }
    if (h - 15 > WorldToScreenY(s, 0)) {
        c.EyeY = Single((h / 2 - 15) * perPixel);
        s.PanOffset.Y = c.EyeY - s.HomeCamera2D.EyeY;
    }
    if (WorldToScreenY(s, s.SceneHeight) >= 16) {
        c.EyeY = Single(s.SceneHeight - (h / 2 - 15) * perPixel);
        s.PanOffset.Y = c.EyeY - s.HomeCamera2D.EyeY;
    }
}

bool SegmentsCross(ScreenPoint p, ScreenPoint q, ScreenPoint r, ScreenPoint s)
{
    const double d1x = double(q.x) - p.x, d1y = double(q.y) - p.y;
    const double d2x = double(s.x) - r.x, d2y = double(s.y) - r.y;
    const double den = d2y * d1x - d2x * d1y;
    // Parallel lines never count as crossing, so they can't exclude a point in PointInPolygon.
    if (den == 0)
        return false;
    const double t = (d2x * (double(p.y) - r.y) - d2y * (double(p.x) - r.x)) / den;
    const double u = (d1x * (double(r.y) - p.y) - d1y * (double(r.x) - p.x)) / -den;
    // t and u locate the crossing on the lines through p, q and r, s. There is no upper limit of
    // 1, so crossings beyond q and s count; what matters is that both lie forward of p and r, or
    // both behind.
    return (t >= 0 && u >= 0) || (t <= 0 && u <= 0);
}

bool PointInPolygon(Single x, Single y, const std::vector<ScreenPoint>& polygon)
{
    const int k = int(polygon.size());
    if (k == 0)
        return false;
    const ScreenPoint m{x, y};
    // Pairs the line from the point through one corner with the side after the next corner;
    // corners must follow the outline, which must be convex. For the square (0,0), (2,0), (2,2),
    // (0,2), the point (1,1) first gives t = -1, u = 1, no crossing; (4,1) gives 0.5 and 0.25, so
    // it is outside.
    for (int i = 1; i <= k; ++i)
        if (SegmentsCross(m, polygon[size_t((i - 1) % k)], polygon[size_t(i % k)], polygon[size_t((i + 1) % k)]))
            return false;
    return true;
}

Integer HitTestBar(const TrendState& s, Single x, Single y)
{
    if (s.Bars.empty())
        return -1;
    // The last index present in both lists; if either is empty it is -1 and neither loop runs.
    const int n = std::min(int(s.Bars[0].Corner[0].size()), int(s.BarOutlines.size())) - 1;
    auto hit = [&](int b) {
        const BarOutline& o = s.BarOutlines[size_t(b)];
        return PointInPolygon(x, y, std::vector<ScreenPoint>(o.begin(), o.end()));
    };
    // At a positive yaw the eye stands to the right, nearer the higher bars. Testing the nearer
    // bars first lets the front one win where outlines overlap.
    if (s.ViewYaw >= 0) {
        for (int b = n; b >= 0; --b)
            if (hit(b))
                return Integer(b);
    } else {
        for (int b = 0; b <= n; ++b)
            if (hit(b))
                return Integer(b);
    }
    return -1;
}

} // namespace lv::trend
