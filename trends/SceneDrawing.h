// The trend viewer's drawing: the 3D chart (floor, up to six rows of bars from the back row to the front
// row, with their labels and the value of the bar under the pointer) and the 2D chart (value grid, the front
// row's bars as flat faces, the ticked series as lines with value and time labels), drawn into the back
// picture; and the overview map with the frame of the visible 2D area.
//
// The series are drawn in their exact colours without blending, and text without antialiasing, so that a
// pixel under the pointer names its series. Coordinates that are not finite are never drawn, and lines are
// cut to the picture before they are walked.
#pragma once

#include "platform/gui/PictureBox.h"
#include "trends/TrendState.h"

namespace lv::trend {

// The 3D view's scroll bar lies over the chart's last pixels on the right; its labels keep clear of it.
inline constexpr int kScrollBarWidth = 20;

// Clears the back picture and draws the scene of ViewMode (3 or 2; nothing else). `valueLeft` is the
// scroll bar's offset, which picks the front row of the 3D view.
void DrawScene(TrendState& s, PictureBox& back, Long valueLeft);

// The three views of one 3D bar: with its left face, front only, with its right face. Each stores the
// bar's outline in BarOutlines.
void DrawBarShapeA(TrendState& s, PictureBox& back, int row, int bar, int depth);
void DrawBarShapeB(TrendState& s, PictureBox& back, int row, int bar, int depth);
void DrawBarShapeC(TrendState& s, PictureBox& back, int row, int bar, int depth);

// The overview map: the front row's bars and every series, scaled into `map`; then copied to `frame`.
// `strip` is the title-strip picture painted on `browse`'s top 24 pixels (skipped when null).
void DrawBrowseMap(TrendState& s, PictureBox& browse, PictureBox& map, PictureBox& frame, const QImage& strip);
// The frame of the visible 2D area, drawn on a fresh copy of the map.
void DrawBrowseFrame(TrendState& s, PictureBox& map, PictureBox& frame, int chartWidth, int chartHeight);

// Text of the value labels of the 2D axis: the number rounded to two decimals, trailing zeros dropped,
// with a leading blank where there is no minus sign.
QString axisValueText(double value);

// The colour of a 3D bar's edges at depth d (0 = the front row).
QColor depthEdgeColor(int depth);

} // namespace lv::trend
