// The etched border of the display controls.
#include "controls/DrawBorder3D.h"

namespace lv {

void DrawBorder3D(PictureBox& face, Single X1, Single Y1, Single X2, Single Y2)
{
    const QColor dark(176, 175, 199);
    const QColor light(245, 245, 255);
    face.box(X1 - 1, Y1 - 1, X2, Y2, dark);
    face.line(X1, Y1, X1, Y2, light);
    face.line(X1, Y1, X2, Y1, light);
    face.line(X2 + 1, Y1 + 1, X2 + 1, Y2, light);
    face.line(X1 + 1, Y2 + 1, X2, Y2 + 1, light);
}

} // namespace lv
