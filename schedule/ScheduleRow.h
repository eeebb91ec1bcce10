// One row of table `schedule` in Event.mdb as the readers take it: every column as text, the number as Long.
#pragma once

#include "platform/Values.h"

#include <QString>

namespace lv {

struct ScheduleRow {
    Long munber = 0;
    QString date; // the date column in text form, e.g. "2010/8/5"
    QString time; // "HH:MM"
    QString event; // action code, or "D" and the number of the row a cancel marker removes
    QString rept; // "Null", "Day", "W0".."W6", "M1".."M31"
    QString note;
};

} // namespace lv
