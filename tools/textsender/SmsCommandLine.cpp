// Splitting TextSender's bracketed argument.
#include "tools/textsender/SmsCommandLine.h"

#include "platform/LvError.h"
#include "shared/BracketedList.h"

#include <cmath>

namespace lv {

// Splits the bracketed argument into its eight fields and turns the first and last into 16-bit
// numbers. `AnsyStr` takes the pieces from `splitBracketedList` and passes the two numeric ones
// through `readField`, which relies on `leadingDecimal` to accept a number followed by other text:
// " 12abc" gives 12.
std::optional<double> leadingDecimal(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') || text[i] == QLatin1Char('\n')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "-" or "."
    // alone is not.
    int digits = 0;
    const auto isDigit = [&](qsizetype at) { return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); };
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double value = QStringView(text).mid(start, i - start).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

namespace {
// A 16-bit field: nothing when the number does not fit.
std::optional<Integer> readField(const QString& text)
{
    // Text without a number counts as 0 and is no error; only a value outside the range is.
    const double value = leadingDecimal(text).value_or(0);
    if (!std::isfinite(value))
        return std::nullopt;
    try {
        return toInteger(value);
    } catch (const LvError&) {
        return std::nullopt;
    }
}
} // namespace

SplitResult AnsyStr(const QString& OptionTxt, SmsCommandLine& fields)
{
    const std::optional<QStringList> parts = splitBracketedList(OptionTxt, 8);
    if (!parts)
        return SplitResult::MissingBracket;
    const std::optional<Integer> gateway = readField((*parts)[0]);
    const std::optional<Integer> language = readField((*parts)[7]);
    fields.name = (*parts)[1];
    fields.PASS = (*parts)[2];
    fields.PhoneMun = (*parts)[3];
    fields.msg = (*parts)[4];
    fields.ApiId = (*parts)[5];
    fields.show = (*parts)[6] == QLatin1String("T");
    // The text fields are already filled at this point, but the two numbers keep their earlier
    // values when either is too large.
    if (!gateway || !language)
        return SplitResult::NumberTooLarge;
    fields.severmun = *gateway;
    fields.language = *language;
    return SplitResult::Complete;
}

} // namespace lv
