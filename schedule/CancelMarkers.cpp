// The cancel pass of the schedule; see CancelMarkers.h.
#include "schedule/CancelMarkers.h"

#include "schedule/ScheduleCalendar.h"

namespace lv {

std::vector<bool> applyCancelMarkers(std::vector<ScheduleRow>& entries)
{
    std::vector<bool> cancelled(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].event.startsWith(QLatin1Char('D')))
            continue;
        // Compared as a double so that a number beyond the Long range simply matches no row.
        const double target = codeWholeNumber(entries[i].event);
        for (size_t j = 0; j < entries.size(); ++j) {
            if (double(entries[j].munber) != target)
                continue;
            entries[j] = ScheduleRow{-1, {}, {}, {}, {}, {}};
            cancelled[j] = true;
            break;
        }
    }
    return cancelled;
}

} // namespace lv
