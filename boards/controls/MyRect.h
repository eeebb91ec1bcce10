// The design rectangle that the display controls keep for each child, in pixels. The layout boards use it
// as an anchor rather than a rectangle: `Left` is the anchored x (the right edge for right-anchored
// labels), `Top` the vertical centre, `Height` the design height that the font size follows; `Width` is
// kept but not used there.
#pragma once

#include "platform/Values.h"

namespace lv {

struct MyRect {
    Single Left = 0;
    Single Top = 0;
    Single Width = 0;
    Single Height = 0;
};

} // namespace lv
