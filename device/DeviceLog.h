// DeviceLog: what one device writes into Data1.mdb. It makes the device's three tables exist (raw samples
// T, 5-minute averages T"SpeedN", hourly averages T"SpeedH"), appends the raw row of each save period and
// deletes the oldest day of the raw table when the database is full, appends the average row of a 5-minute
// or hourly slot, and appends the event rows of the shared table Event.
//
// Every call opens the database, writes one row and closes it again, so a call that succeeds leaves no
// connection open. Nothing is reported to the caller: the raw row stops at its first failing step and is
// lost; an average or event row passes over a failing step and writes what it can. Each failure is logged
// where it happens, once: the same failure repeating on every save period is logged again only after a
// call of that kind has gone through.
#pragma once

#include "platform/dao/Database.h"
#include "platform/DateTime.h"
#include "device/DeviceValues.h"
#include "device/FailureNotes.h"
#include "platform/Values.h"

#include <QString>

namespace lv {

class DeviceLog {
public:
    DeviceLog() = default;
    ~DeviceLog(); // TerminateMe
    DeviceLog(const DeviceLog&) = delete;
    DeviceLog& operator=(const DeviceLog&) = delete;

    // Takes the device's table name T and creates each of T, T"SpeedN" and T"SpeedH" that is missing, as a
    // column copy of `base` with the index MYINDEX on DateAndTime. A name that is no valid identifier (or
    // too long for its "SpeedN" name) is refused with a log line, and the device then writes no raw or
    // average rows. When Data1.mdb cannot be opened or listed, nothing is created.
    void CreateDeviceTables(const QString& TableName);

    // Appends one raw row: the current time (lv::now()) and the device's latest values. When the database
    // is full (3036) the oldest day of the raw table is deleted; the row of this call is lost either way.
    // A call that fails keeps its database and recordset until the next raw call or TerminateMe.
    // Returns whether the row was written.
    bool AddToDataBase(const DeviceValues& values);
    // Marker row in the raw recordset that a failed AddToDataBase left open: the marker time, which starts
    // at the zero date and advances one minute per call, and 32767 as Output_power. Nothing else calls it.
    void AddToDataBase1();

    // Appends the average row of the 5-minute slot (the hour) that contains InTime: the slot's start, the
    // averages of the raw rows from its start to its end (both included), and `counter` rounded to a Long.
    void Add5Min(const DateTime& InTime, double counter);
    void Add1HourS(const DateTime& InTime, double counter);

    // Appends one row to Event: InTime, the machine number, the device's name, the AlarmWord number and
    // whether the flag was raised.
    void AddEvent(const DateTime& InTime, Integer InMachineMun, const QString& MachineName, Integer EventMun,
                  bool InType);

    // The purge of a full database: deletes the calendar day of the oldest row of the raw table.
    void DelOldestDay();
    // The earliest DateAndTime of `table`, or NoOldestTime() when it has no rows or cannot be read.
    DateTime GetOldestTime(const QString& table);
    // Deletes the rows of `table` from 00:00:00 to 23:59:59 of the day of `day`.
    void DelDayData(const DateTime& day, const QString& table);
    static DateTime NoOldestTime() { return DateTime(1980, 1, 1); }

    // Closes the recordset and the database a failed raw call left open, and releases both. Any number of
    // calls, also without a logging call before, complete without error.
    void TerminateMe();

private:
    void addAverage(FailureNotes& notes, const QString& suffix, const DateTime& start, const DateTime& end,
                    double counter);
    static QString databasePath();

    QString table_;
    bool tableAccepted_ = false;
    // Held only after a raw call failed (the marker row writes into them).
    Database db_;
    Recordset raw_;
    DateTime marker_;

    FailureNotes tableNotes_{"CreateDeviceTables"};
    FailureNotes rawNotes_{"AddToDataBase"};
    FailureNotes markerNotes_{"AddToDataBase1"};
    FailureNotes purgeNotes_{"DelOldestDay"};
    FailureNotes fiveMinuteNotes_{"Add5Min"};
    FailureNotes hourlyNotes_{"Add1HourS"};
    FailureNotes eventNotes_{"AddEvent"};
};

} // namespace lv
