// The horizontal drawn scroll bar: an 18-pixel-high strip with a left and a right arrow. Holding an arrow
// glides the thumb a tenth of its remaining way to that end of the track on each 50 ms tick.
#pragma once

#include "boards/slidebar/SlideBar.h"

namespace lv {

class HSlideBar : public SlideBar {
    Q_OBJECT
public:
    // A new bar: `ValueMax` 2000, `ValueWidth` 1000, 15000 twips wide.
    explicit HSlideBar(QWidget* parent = nullptr);

protected:
    bool stepTowardsEnd(int pressedArrow) override;
};

} // namespace lv
