// Today's run list; see TodayRunList.h.
#include "schedule/TodayRunList.h"

#include "platform/DateTime.h"
#include "schedule/CancelMarkers.h"
#include "schedule/ScheduleCalendar.h"

#include <algorithm>

namespace lv {

QString todayQueryText(int year, int month, int day)
{
    const int weekday = (Getfirstday(year, month) + day - 1) % 7;
    return QStringLiteral("Select *  From [schedule] Where  [date] = #%1/%2/%3# Or [rept] In ('Day','W%4' ,'M%3')")
        .arg(year)
        .arg(month)
        .arg(day)
        .arg(weekday);
}

ScheduleDay buildTodaySchedule(const std::vector<ScheduleRow>& rows, int year, int month, int day)
{
    std::vector<ScheduleRow> entries;
    for (const ScheduleRow& row : rows)
        if (IsDateStarted(year, month, day, row.date))
            entries.push_back(row);

    // The markers act before the list is cut to its 100 entries: a cancelled run must never fire, however
    // many rows the day holds.
    const std::vector<bool> cancelled = applyCancelMarkers(entries);

    ScheduleDay list;
    const size_t kept = std::min(entries.size(), size_t(kScheduleDayLimit));
    for (size_t i = 0; i < kept; ++i) {
        list.add(entries[i]);
        list.pending[i] = !cancelled[i];
    }
    return list;
}

} // namespace lv
