// Calendar rules of the schedule; see ScheduleCalendar.h.
#include "schedule/ScheduleCalendar.h"

#include "platform/DateTime.h"
#include "platform/LvError.h"
#include "platform/Values.h"

#include <cmath>

namespace lv {

namespace {

DateTime readDateText(const QString& dateText)
{
    const auto date = DateTime::parseDbText(dateText);
    if (!date)
        throw LvError(TypeMismatch, QStringLiteral("schedule date \"%1\"").arg(dateText));
    return *date;
}

} // namespace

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
    int w = (y + y / 4 - y / 100 + y / 400 + 1) % 7;
    const auto lengths = monthLengths(year);
    for (int m = 1; m < monthin; ++m)
        w += lengths[size_t(m - 1)];
    return w % 7;
}

bool IsDateStarted(int year, int month, int day, const QString& dateText)
{
    const DateTime start = readDateText(dateText);
    if (year != start.year())
        return year > start.year();
    if (month != start.month())
        return month > start.month();
    return day >= start.day();
}

int dayOfDateText(const QString& dateText)
{
    return readDateText(dateText).day();
}

double codeNumber(const QString& code)
{
    return leadingNumber(code.mid(1));
}

double codeWholeNumber(const QString& code)
{
    return std::nearbyint(codeNumber(code)); // the default rounding mode sends halves to the even neighbour
}

} // namespace lv
