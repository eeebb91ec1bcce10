// Proportional placement of the display controls' children. Each child keeps an anchor (`MyRect`) taken
// at the control's design size; on a resize every position follows the scale of its own axis, while font
// sizes follow the smaller of the two scales, so texts never grow faster than the tighter axis allows.
#pragma once

#include "boards/controls/MyRect.h"

#include <QWidget>

namespace lv {

// The current inner size of a control against its design size.
struct LayoutScale {
    double width;
    double height;
    double designWidth;
    double designHeight;

    double rx() const { return width / designWidth; }
    double ry() const { return height / designHeight; }
    // The smaller scale (the vertical one when both are equal).
    double r() const { return rx() < ry() ? rx() : ry(); }
    double x(double designX) const { return width * designX / designWidth; }
    double y(double designY) const { return height * designY / designHeight; }
};

// Font size in points for a child whose anchor height is `anchor.Height` at scale `r`; the child then
// takes its new size from its text. Fails with error 5 when the size is not positive (a control of no size).
void setAnchorFont(QWidget& child, const MyRect& anchor, double r);

// Vertical centre on the scaled anchor.
void placeOnCentre(QWidget& child, const MyRect& anchor, const LayoutScale& scale);
// Right edge on the scaled anchor.
void placeRightEdge(QWidget& child, const MyRect& anchor, const LayoutScale& scale);
// Left edge on the scaled anchor.
void placeLeftEdge(QWidget& child, const MyRect& anchor, const LayoutScale& scale);

} // namespace lv
