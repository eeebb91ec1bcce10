// Today's run list from the rows of table `schedule`: the entries that apply on one date, each pending
// until the schedule timer fires it. The query and the building are kept apart from the database so the
// rules can be checked on plain rows.
#pragma once

#include "schedule/ScheduleDay.h"
#include "schedule/ScheduleRow.h"

#include <QString>
#include <vector>

namespace lv {

// The query for the rows that may apply on year/month/day: every row dated that day and every row repeated
// daily, on that day's weekday or on that day of the month, e.g. for Thursday 5 August 2010
// "Select *  From [schedule] Where  [date] = #2010/8/5# Or [rept] In ('Day','W4' ,'M5')".
QString todayQueryText(int year, int month, int day);

// Builds the list for year/month/day from the rows the query returned, in their order. Rows that have not
// started by that day are passed over. Cancel markers remove the entries they name (munber -1, empty texts,
// not pending); every other entry is pending. The list holds the first 100 entries; the cancel pass runs over
// all of today's rows first, so a marker past the 100th still cancels its entry among the first 100.
// Error 13 when a row's date names no date.
ScheduleDay buildTodaySchedule(const std::vector<ScheduleRow>& rows, int year, int month, int day);

} // namespace lv
