// The date for which today's run list was last built. Year and month are empty until the first build, so
// the first check of the schedule timer always finds a new date.
#pragma once

#include "platform/Values.h"

#include <optional>

namespace lv {

struct ScheduleDate {
    std::optional<int> year;
    std::optional<int> month;
    Integer day = 0;

    // True when the list was built for this very date; an empty year or month never matches.
    bool isBuiltFor(int y, int m, int d) const { return year == y && month == m && day == d; }
};

} // namespace lv
