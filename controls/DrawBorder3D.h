// The etched border that the display controls of the suite draw along the edge of their face: a dark box
// with light lines on its inner top-left and outer bottom-right.
#pragma once

#include "platform/gui/PictureBox.h"
#include "platform/Values.h"

namespace lv {

// Draws on `face` (persistent): the outline (X1 - 1, Y1 - 1)-(X2, Y2) in RGB(176,175,199), then the
// highlight lines in RGB(245,245,255) along the inner left and top edges and the outer right and bottom
// edges. Coordinates in pixels.
void DrawBorder3D(PictureBox& face, Single X1, Single Y1, Single X2, Single Y2);

} // namespace lv
