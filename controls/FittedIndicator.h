// A check box or radio button smaller than the box its style draws (the settings row's 13 x 13 sensor box
// under a style whose box is 14 or more): its box and mark are drawn at the control's own size instead, so
// they show whole, ticked or not, in whatever style the program runs under.
#pragma once

class QAbstractButton;

namespace lv {

void fitIndicatorToSize(QAbstractButton& button);

} // namespace lv
