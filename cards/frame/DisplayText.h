// The on-screen text of a single-precision number as the cards show a value they format themselves: up to
// seven significant digits, no trailing zeros, no thousands separator, the user's decimal separator.
#pragma once

#include "platform/Values.h"

#include <QString>

namespace lv {

QString singleDisplayText(Single value);

// A whole number as the classic printed form: a blank in the place of the sign of a number of 0 or more,
// the digits, and a blank behind them (" 50 ", "-5 ").
QString printedNumber(long long value);

} // namespace lv
