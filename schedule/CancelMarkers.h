// The cancel pass shared by the month model and today's run list: marker entries ("D" and a row number)
// remove the entry of that row from the same day's list.
#pragma once

#include "schedule/ScheduleRow.h"

#include <vector>

namespace lv {

// Works through `entries` in order. An entry whose event begins with "D" names a row number: the rest of the
// event, rounded to a whole number (an empty rest is 0). The first entry with that munber is cancelled: munber
// -1 and empty texts, keeping its place. A marker cancels one entry at most, and a marker that an earlier
// marker cancelled no longer acts. Returns, per entry, whether it was cancelled.
std::vector<bool> applyCancelMarkers(std::vector<ScheduleRow>& entries);

} // namespace lv
