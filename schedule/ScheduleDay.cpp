// Filling one day's schedule entries; see ScheduleDay.h.
#include "schedule/ScheduleDay.h"

#include "platform/LvError.h"

namespace lv {

// Room is checked before any write, so a throw leaves the record unchanged. count rises last, once
// all columns of the entry are filled.
void ScheduleDay::add(const ScheduleRow& row)
{
    if (count >= kScheduleDaySlots)
        throw LvError(SubscriptOutOfRange, QStringLiteral("schedule day full"));
    const auto i = size_t(count);
    munber[i] = row.munber;
    time[i] = row.time;
    event[i] = row.event;
    note[i] = row.note;
    rept[i] = row.rept;
    date[i] = row.date;
    pending[i] = false;
    ++count;
}

} // namespace lv
