// Value types of the suite and the conversions every reader and writer of its files share.
// Files always use "." as the decimal point, whatever the locale; only on-screen texts may follow it.
#pragma once

#include <QString>
#include <cstdint>

namespace lv {

using Integer = int16_t;
using Long = int32_t;
using Single = float;

// The decimal number at the start of the text ("." as the point, optional sign and exponent, leading blanks
// skipped); 0 when the text does not begin with a number. "&H1F" reads as hexadecimal.
double leadingNumber(const QString& text);

// Replaces every "," by "." and reads the leading number, so "0,5" gives 0.5. Never fails: 0 on anything odd.
double CommatoDot(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour, and fails with error 6 (overflow)
// when the result lies outside the 16-bit (32-bit) signed range.
Integer toInteger(double value);
Long toLong(double value);
// Rounds halves to the even neighbour and fails with error 6 outside 0..255.
uint8_t toByte(double value);

// Reads a 16-bit field of a settings file: leading number, rounded, error 6 outside the range.
Integer readInteger(const QString& text);

// Formats with one of the patterns the suite uses: "0", "0.0", "0.00", "0.000", "00", "000", "#,##0".
// Halves round away from zero as the classic formatter did; the decimal point is always ".".
QString formatNumber(double value, const QString& pattern);

// The general text of a number: up to `significantDigits` significant digits (7 for a Single, 15 for a
// Double), no thousands separators, no trailing zeros, "." as the decimal point whatever the locale, an
// exponent "E+07" only where the digits do not reach; 0 (and -0) gives "0".
QString generalNumberText(double value, int significantDigits);

} // namespace lv
