// The vertical scroll bar: one-pixel arrow steps and MoveToValue.
#include "boards/slidebar/VSlideBar.h"

#include "platform/gui/Twips.h"

#include <cmath>

namespace lv {

VSlideBar::VSlideBar(QWidget* parent) : SlideBar(Qt::Vertical, parent)
{
    ValueMax = 2000;
    ValueWidth = 1000;
    resize(kButton, int(std::lround(twipsToPixels(1000))));
    SetValue(2000, 1000);
}

void VSlideBar::MoveToValue(Long InVal)
{
    const double L = trackLength();
    if (L <= 0 || ValueMax < 1) {
        // No room to move in: the value is taken as it is rather than through the thumb.
        setThumbStart(trackStart());
        ValueLeft = InVal;
        emit ChangValue(InVal);
        return;
    }
    setThumbStart(L * (double(InVal) / double(ValueMax)) + trackStart());
    offsetFromThumb();
    emit ChangValue(InVal);
}

bool VSlideBar::stepTowardsEnd(int pressedArrow)
{
    const double S = trackStart(), E = trackEnd();
    if (pressedArrow == 0) {
        setThumbStart(thumbStart() - 1);
        if (thumbStart() - S < 1) {
            setThumbStart(S);
            return true;
        }
        return false;
    }
    setThumbStart(thumbStart() + 1);
    if (E - (thumbStart() + thumbLength()) < 1) {
        setThumbStart(E - thumbLength());
        return true;
    }
    return false;
}

} // namespace lv
