// Logging databases with a history, for the benchmarks: copies of the shipped Data1.mdb whose device tables
// already hold days of 5-second raw rows, so a measured write or query meets a table of realistic size.
#pragma once

#include "platform/DateTime.h"

#include <QString>

namespace lv::bench {

constexpr int kRowsPerDay = 17280; // one raw row every 5 seconds
// The first raw row of every history.
inline DateTime historyStart()
{
    return DateTime(2024, 1, 1);
}

// A program folder (in a temporary folder of the process) whose database/Data1.mdb gives each of the devices
// "00001" .. `devices` its raw, 5-minute and hourly tables, the raw tables holding `days` days of raw rows
// from historyStart() on. Built once per (devices, days) in a process; the rows go in through SQLite
// directly, in one transaction, in the stored form.
QString historyFolder(int devices, int days);

// The device table name of device number `n` (1 -> "00001").
QString deviceTable(int n);

} // namespace lv::bench
