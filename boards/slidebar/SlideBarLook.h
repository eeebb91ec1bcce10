// The four bitmaps from which a drawn scroll bar paints itself: the near arrow (up or left), the grip in
// the middle of the thumb, the body slice stretched along the thumb, and the far arrow (down or right).
// They are drawn here from the colours of the bar's two looks, the cool normal look and the yellow active
// look shown while the thumb is held; the horizontal bar's images are the vertical ones turned a quarter
// counter-clockwise.
#pragma once

#include <QImage>

namespace lv {

struct SlideBarLook {
    QImage nearArrow; // 18 x 18
    QImage grip;      // vertical bar 18 wide, 16 high; horizontal bar 16 wide, 18 high
    QImage slice;     // vertical bar 18 x 1; horizontal bar 1 x 18
    QImage farArrow;  // 18 x 18

    enum class Kind { Normal, Active };
    static SlideBarLook make(Kind kind, Qt::Orientation orientation);
};

} // namespace lv
