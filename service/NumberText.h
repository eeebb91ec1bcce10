// The general text of a number, as the data board and the alarm mail write device values and numbers:
// up to the given significant digits, no thousands separators, no trailing zeros, "." as the decimal
// point whatever the locale, an exponent "E+07" only where the digits do not reach.
#pragma once

#include <QString>

namespace lv {

// 7 digits for a Single (device values, the device number), 15 for a Double (the energy counter).
QString generalNumberText(double value, int significantDigits);

} // namespace lv
