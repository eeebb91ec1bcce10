// Building rows of table `schedule` for the schedule tests.
#pragma once

#include "schedule/ScheduleRow.h"

namespace lv::test {

inline ScheduleRow scheduleRow(Long munber, const char* date, const char* time, const char* event, const char* rept)
{
    return ScheduleRow{munber, QString::fromLatin1(date), QString::fromLatin1(time), QString::fromLatin1(event),
        QString::fromLatin1(rept), QString()};
}

} // namespace lv::test
