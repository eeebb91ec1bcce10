// Number reading, rounding and formatting with the exact rules of the suite's text files.
#include "platform/Values.h"

#include "platform/LvError.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace lv {

namespace {

// Stops at the first character that is no hex digit, so "&H1Fz" gives 31 and "&H" alone 0. Summing
// in a double avoids integer wrap-around: "&HFFFF" is 65535, not -1.
double readHex(const QString& text, int from)
{
    double value = 0;
    for (int i = from; i < text.size(); ++i) {
        bool ok = false;
        const int digit = QString(text[i]).toInt(&ok, 16);
        if (!ok)
            break;
        value = value * 16 + digit;
    }
    return value;
}

// Rounds to the nearest whole number with halves to the even neighbour (banker's rounding).
double roundHalfEven(double value)
{
    return std::nearbyint(value); // default floating-point rounding mode is to-nearest-even
}

} // namespace

// Reads as much of the text's start as forms a number and ignores the rest: "12 mm" gives 12,
// "abc" gives 0. It never throws.
double leadingNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i + 1 < n && text[i] == QLatin1Char('&') && (text[i + 1] == QLatin1Char('H') || text[i + 1] == QLatin1Char('h')))
        return readHex(text, i + 2);

    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    // isDigit() also accepts digits of other scripts, so the limit of 128 keeps the scan to 0 to
    // 9.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) { ++i; ++digits; }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) { ++i; ++digits; }
    }
    if (digits == 0)
        return 0;
    int end = i;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const int expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        // The exponent counts only if it has a digit: "2e3" gives 2000, while "2e" and "2e+" give
        // 2.
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double value = QStringView(text).mid(start, end - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// Every comma becomes a point, so "3,5" gives 3.5 and "1,234" gives 1.234, not a thousand.
double CommatoDot(const QString& text)
{
    QString dotted = text;
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    return leadingNumber(dotted);
}

Integer toInteger(double value)
{
    const double r = roundHalfEven(value);
    // The range is checked after rounding: 32767.4 passes as 32767, 32767.5 rounds to 32768 and
    // throws. Written as a negated test so that NaN, which fails every comparison, throws too.
    if (!(r >= std::numeric_limits<Integer>::min() && r <= std::numeric_limits<Integer>::max()))
        throw LvError(Overflow, QStringLiteral("%1 as 16-bit integer").arg(value));
    return static_cast<Integer>(r);
}

Long toLong(double value)
{
    const double r = roundHalfEven(value);
    if (!(r >= std::numeric_limits<Long>::min() && r <= std::numeric_limits<Long>::max()))
        throw LvError(Overflow, QStringLiteral("%1 as 32-bit integer").arg(value));
    return static_cast<Long>(r);
}

uint8_t toByte(double value)
{
    const double r = roundHalfEven(value);
    if (!(r >= 0 && r <= 255))
        throw LvError(Overflow, QStringLiteral("%1 as byte").arg(value));
    return static_cast<uint8_t>(r);
}

Integer readInteger(const QString& text)
{
    return toInteger(leadingNumber(text));
}

QString formatNumber(double value, const QString& pattern)
{
    const int point = pattern.indexOf(QLatin1Char('.'));
    // "#,##0.00" gives two decimals, at least one whole digit and grouping, so 1234.5 becomes
    // "1,234.50".
    const int decimals = point < 0 ? 0 : int(pattern.size()) - point - 1;
    const int intDigits = point < 0 ? int(pattern.count(QLatin1Char('0'))) : int(pattern.left(point).count(QLatin1Char('0')));
    const bool grouped = pattern.contains(QLatin1Char(','));

    // Round half away from zero at the requested decimals; a tiny nudge keeps 2.675-like binary values honest.
    const double scale = std::pow(10.0, decimals);
    double scaled = std::fabs(value) * scale;
    // 1.005 times 100 comes out just below 100.5; the nudge lifts it over, giving 1.01.
    scaled = std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled));
    // Decided after rounding, so -0.001 at two decimals prints without a minus.
    const bool negative = value < 0 && scaled != 0;

    QString digits = QString::number(scaled, 'f', 0);
    // Leaves at least one whole digit before the split: 0.05 at two decimals is "5", padded to
    // "005", then "0" and "05".
    while (digits.size() < decimals + 1)
        digits.prepend(QLatin1Char('0'));
    QString whole = digits.left(digits.size() - decimals);
    const QString fraction = digits.right(decimals);
    // Without a "0" before the point the lone zero goes: 0.5 in "#.0" becomes ".5".
    if (whole == QLatin1String("0") && intDigits == 0)
        whole.clear();
    while (whole.size() < intDigits)
        whole.prepend(QLatin1Char('0'));
    if (grouped)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    QString out = whole;
    if (decimals > 0)
        out += QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + out : out;
}

QString generalNumberText(double value, int significantDigits)
{
    // Also catches negative zero, which would otherwise print with its sign.
    if (value == 0)
        return QStringLiteral("0");
    // Upper case turns the exponent mark into "E", as in "1E+20".
    return QString::number(value, 'g', significantDigits).toUpper();
}

} // namespace lv
