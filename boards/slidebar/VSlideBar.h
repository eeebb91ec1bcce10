// The vertical drawn scroll bar: an 18-pixel-wide strip with an up and a down arrow. Holding an arrow
// moves the thumb one pixel per 50 ms tick; a host can also put the thumb at a value with `MoveToValue`.
#pragma once

#include "boards/slidebar/SlideBar.h"

namespace lv {

class VSlideBar : public SlideBar {
    Q_OBJECT
public:
    // A new bar: `ValueMax` 2000, `ValueWidth` 1000, 1000 twips high.
    explicit VSlideBar(QWidget* parent = nullptr);

    // Puts the thumb at the place of `InVal` at once (values outside the range put it partly or wholly
    // outside the track), takes `ValueLeft` back from the thumb and raises `ChangValue(InVal)`. Fails with
    // error 6, before `ValueLeft` is written and without the event, when the offset leaves the 32-bit
    // range. On a bar whose track has no room the thumb goes to the track's start and `ValueLeft` becomes
    // `InVal` exactly.
    void MoveToValue(Long InVal);

protected:
    bool stepTowardsEnd(int pressedArrow) override;
};

} // namespace lv
