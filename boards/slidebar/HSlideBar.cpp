// The horizontal scroll bar: arrow ticks glide the thumb towards the end.
#include "boards/slidebar/HSlideBar.h"

#include "platform/gui/Twips.h"

#include <cmath>

namespace lv {

HSlideBar::HSlideBar(QWidget* parent) : SlideBar(Qt::Horizontal, parent)
{
    ValueMax = 2000;
    ValueWidth = 1000;
    resize(int(std::lround(twipsToPixels(15000))), kButton);
    // The thumb starts at half the track length, since 1000 of 2000 units are visible. The resize
    // comes first because this call derives the thumb from the current width.
    SetValue(2000, 1000);
}

bool HSlideBar::stepTowardsEnd(int pressedArrow)
{
    const double S = trackStart(), E = trackEnd();
    if (pressedArrow == 0) {
        setThumbStart(thumbStart() + (S - thumbStart()) / 10);
        // Tenths alone would never arrive, so a remainder under one pixel snaps to the end: 1.05
        // left becomes 0.945 and stops.
        if (std::fabs(S - thumbStart()) < 1) {
            setThumbStart(S);
            return true;
        }
        return false;
    }
    setThumbStart(thumbStart() + (E - (thumbStart() + thumbLength())) / 10);
    if (std::fabs(E - (thumbStart() + thumbLength())) < 1) {
        setThumbStart(E - thumbLength());
        return true;
    }
    return false;
}

} // namespace lv
