// The trend viewer's geometry: the camera that orbits the bar grid, the perspective projection of point
// lists, the flat projection and the screen/world transforms of the 2D view with the rule that keeps the
// data in view, the scaling into the overview map, and the hit test of the front row's bars. Screen
// coordinates are pixels of the back picture, x to the right and y downwards; world X runs along a row, Y
// up, Z through the rows towards the viewer. Every formula is computed in double precision and stored as a
// float. A division by zero gives 0, so no coordinate becomes infinite or NaN.
#pragma once

#include "trends/TrendState.h"

namespace lv::trend {

void SetPoint3D(Point3D& point, Single x, Single y, Single z);
// The focal length of the 3D view for a chart of `width` x `height` pixels: twice the width, as designed for
// a chart about 1.5 times as wide as high; a chart wider than 1.7 times its height takes the length of that
// shape instead, so the front rows of the scene are not cut off at the bottom of a wide screen.
double sceneFocal(double width, double height);
void SetCamera(TrendState& s, double eyeX, double eyeY, double eyeZ, double pitch, double yaw, double spare,
               double focal, double centreX, double centreY);

// Keeps ViewDistance within 1900..4000 and puts the eye on its orbit about X = 250, Z = ScrollOffset - 300.
void CalCamera3D(TrendState& s);
// Yaw and pitch (degrees) of an eye looking at the target. The pitch is 0 for equal heights.
Single CalYaw(Single targetX, Single targetZ, Single eyeX, Single eyeZ);
Single CalPitch(Single targetX, Single targetY, Single targetZ, Single eyeX, Single eyeY, Single eyeZ);

// Perspective projection of every point through the current camera.
void ProjectPoints(const TrendState& s, std::vector<Point3D>& list);
// Flat projection at the depth of the list's first point, of points first, first + step, ... up to last;
// last = -1 stands for the list's end and is written back.
void ProjectFlat(const TrendState& s, std::vector<Point3D>& list, int step, int first, int& last);
void ProjectFlatSeries(const TrendState& s, LinePointArray& linePoints, int series, int step, int first, int& last);

// Maps world X and Y into a box of width x height pixels (Y up becomes y down).
void ScalePoints(std::vector<Point3D>& list, Single maxX, Single maxY, Single width, Single height);
void ScaleSeries(LinePointArray& linePoints, int series, Single maxX, Single maxY, Single width, Single height);

// The 2D view's transforms between world X/Y (plane Z = 0) and back-picture pixels.
Single WorldToScreenX(const TrendState& s, Single x);
Single WorldToScreenY(const TrendState& s, Single y);
Single ScreenToWorldX(const TrendState& s, Single x);
Single ScreenToWorldY(const TrendState& s, Single y);

// Sets the 2D camera from HomeCamera2D and PanOffset, keeps the eye distance within the 2D bounds and the
// data rectangle against a 15-pixel margin.
void ClampView2D(TrendState& s);

// The bar of the front row whose last drawn outline holds the screen point, or -1.
Integer HitTestBar(const TrendState& s, Single x, Single y);
// True when (x, y) lies strictly inside the convex polygon.
bool PointInPolygon(Single x, Single y, const std::vector<ScreenPoint>& polygon);
// True when the line P->Q meets the line R->S at parameters of equal sign.
bool SegmentsCross(ScreenPoint p, ScreenPoint q, ScreenPoint r, ScreenPoint s);

// True when the number can be drawn: finite.
inline bool drawable(double v) { return v == v && v < 1e30 && v > -1e30; }

} // namespace lv::trend
