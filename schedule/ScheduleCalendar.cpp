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
