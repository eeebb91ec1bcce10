// The month model of the schedule editor: the rows of table `schedule` spread over the 31 day records of
// the shown month, with cancel markers applied and an icon flag per action code on each day.
#pragma once

#include "schedule/ScheduleDay.h"
#include "schedule/ScheduleRow.h"

#include <QString>
#include <array>
#include <vector>

namespace lv {

class MonthModel {
public:
    // Day records 1..31 at index day - 1, whatever the month's length; days past the month's end are filled
    // like the others and never shown.
    std::array<ScheduleDay, 31> MonthSchedule;

    // The query for the rows of year/month: every row dated in the month and every repeating row.
    static QString queryText(int year, int month);

    // Rebuilds the model for year/month from the rows the query returned, in their order. Returns the row
    // that found its day already holding 100 entries, or nullptr when every row was placed. After an overflow
    // the model stays as far as it was built: no marker is applied and no icon set.
    // Error 13 when a row's date names no date.
    const ScheduleRow* place(const std::vector<ScheduleRow>& rows, int year, int month);
};

} // namespace lv
