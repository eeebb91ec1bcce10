// Calendar arithmetic of the suite's date-time type on top of QDate's proleptic Gregorian calendar.
#include "platform/DateTime.h"

#include "platform/LvError.h"

#include <QRegularExpression>

namespace lv {

namespace {
// Constant-initialised (Julian day of 30 December 1899), so dates built by static initialisers in other
// files never see it unset.
constexpr QDate kZeroDate = QDate::fromJulianDay(2415019);

// Division rounding down, where C++ rounds toward zero. Times before the zero date need it: second
// -1 lies in day -1, while -1 / 86400 gives 0. Expects a positive divisor.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDate d(year, month, day);
    // For example 31 December 1899 01:00:00 is 1 * 86400 + 3600 = 90000. The time parts are not
    // range-checked here, so hour 24 carries into the next day. For an invalid date daysTo gives
    // 0, which leaves the zero date.
    seconds_ = kZeroDate.daysTo(d) * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

DateTime DateTime::fromSeconds(int64_t secondsSinceZero)
{
    DateTime t;
    t.seconds_ = secondsSinceZero;
    return t;
}

DateTime DateTime::fromQDateTime(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime tm = local.time();
    // Milliseconds are dropped, not rounded.
    return DateTime(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second());
}

DateTime DateTime::fromQDate(const QDate& date)
{
    return DateTime(date.year(), date.month(), date.day());
}

int64_t DateTime::secondOfDay() const
{
    // Stays within 0..86399 before the zero date too: -1 gives -1 + 86400 = 86399, that is
    // 23:59:59 of the day before.
    return seconds_ - floorDiv(seconds_, 86400) * 86400;
}

QDate DateTime::date() const
{
    return kZeroDate.addDays(floorDiv(seconds_, 86400));
}

QTime DateTime::time() const
{
    return QTime(hour(), minute(), second());
}

QDateTime DateTime::toQDateTime() const
{
    return QDateTime(date(), time());
}

int DateTime::weekday() const
{
    return date().dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
}

int64_t DateTime::minuteBoundaries(const DateTime& from, const DateTime& to)
{
    // Counts boundaries, not elapsed minutes: 08:00:59 to 08:01:00 gives 1 after a single second,
    // 08:00:00 to 08:00:59 gives 0.
    return floorDiv(to.seconds_, 60) - floorDiv(from.seconds_, 60);
}

int64_t DateTime::hourBoundaries(const DateTime& from, const DateTime& to)
{
    return floorDiv(to.seconds_, 3600) - floorDiv(from.seconds_, 3600);
}

int64_t DateTime::dayBoundaries(const DateTime& from, const DateTime& to)
{
    return floorDiv(to.seconds_, 86400) - floorDiv(from.seconds_, 86400);
}

QString DateTime::toDbDateText() const
{
    const QDate d = date();
    return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
}

QString DateTime::toDbText() const
{
    return toDbDateText() + QStringLiteral(" %1:%2:%3")
                                .arg(hour(), 2, 10, QLatin1Char('0'))
                                .arg(minute(), 2, 10, QLatin1Char('0'))
                                .arg(second(), 2, 10, QLatin1Char('0'));
}

std::optional<DateTime> DateTime::parseDbText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})[/-](\d{1,2})[/-](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    // Groups that took no part in the match are captured as empty and convert to 0, so a date
    // alone means midnight and missing seconds mean :00.
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    // The pattern limits only the number of digits; this turns away dates such as 2023/2/29 and
    // times such as 24:00.
    if (!QDate::isValid(y, mo, d) || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return DateTime(y, mo, d, h, mi, s);
}

std::array<int, 12> monthLengths(int year)
{
    const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
    return {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

int Getfirstday(int year, int monthin)
{
    if (monthin < 1 || monthin > 12)
        throw LvError(SubscriptOutOfRange, QStringLiteral("month %1").arg(monthin));
    // Weekday of 1 January: each year moves it on by one day, each leap year by one more (years from 1 on).
    const int y = year - 1;
    // For 2024, y is 2023 and the sum 2023 + 505 - 20 + 5 + 1 = 2514, which leaves 1, a Monday.
    int w = (y + y / 4 - y / 100 + y / 400 + 1) % 7;
    const auto lengths = monthLengths(year);
    // Adds the days of the months before the wanted one. March 2024: 1 + 31 + 29 = 61, and 61 mod
    // 7 is 5, a Friday.
    for (int m = 1; m < monthin; ++m)
        w += lengths[size_t(m - 1)];
    return w % 7;
}

} // namespace lv
