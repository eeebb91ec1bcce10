// The arithmetic of the trend viewer's mouse: turning and zooming the 3D view by a drag, panning and
// zooming the 2D view, the colour probe under the pointer and the value tip of a 2D series.
#pragma once

#include "trends/TrendState.h"

#include <functional>

namespace lv::trend {

// Where a drag began and the camera values at that moment.
struct DragStart {
    Single x = 0, y = 0;
    Single a = 0, b = 0; // 3D turn: pitch and yaw; 2D pan: the eye's offsets from the home eye
    Single distance = 0; // 3D zoom: ViewDistance; 2D zoom: the eye-distance offset
};

// A left drag in the 3D view: yaw follows x (five pixels a degree, to the left turns right), pitch follows
// y; pitch within 0..40, yaw within -80..80.
void dragTurn(TrendState& s, const DragStart& start, Single x, Single y);
// A right drag in the 3D view: three units of distance per pixel downwards (the camera keeps 1900..4000).
void dragZoom(TrendState& s, const DragStart& start, Single y);
// A left drag in the 2D view: the data follows the pointer at the current zoom.
void dragPan(TrendState& s, const DragStart& start, Single x, Single y);
// A right drag in the 2D view: 300 units of eye distance per pixel downwards.
void dragZoom2D(TrendState& s, const DragStart& start, Single y);

// The colour under the pointer for the tip: the pixel itself, or while it is black or the background the
// pixels 1 below, 1 above, 2 below, 2 above, 3 below, 3 above, the first that is neither.
QColor probeColour(const std::function<QColor(int, int)>& pixel, int x, int y, const QColor& background);

// The series drawn in colour `c`, in order (none for a colour of no series).
std::vector<int> seriesOfColour(const TrendState& s, const QColor& c);

// The slot under screen x: (world X - GridLeft) x P / GridSpan, to the nearest whole (halves to even).
int slotUnderPointer(const TrendState& s, Single x);
// The slot whose value the tip shows for the slot e under the pointer: e itself when every point is drawn,
// else the next drawn slot after e (the drawn slots start from m, the leftmost slot cut to whole hours of
// 12). Within 0..P. -1 when e is not inside the period (0 < e < P).
int tipSlot(const TrendState& s, int e, int m);
// The tip text of series `caption` at slot e with the value text: time of the slot by period kind.
QString tipText(const TrendState& s, const QString& caption, int e, const QString& value);
// A value as a plain number.
QString plainNumber(Single value);

} // namespace lv::trend
