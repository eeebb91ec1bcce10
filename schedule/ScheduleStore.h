// The schedule store: table `schedule` of Event.mdb, today's run list and the date it was built for. One
// store lives for the whole run of the main program, so its schedule timer rebuilds and fires today's runs
// whether or not the schedule editor window was ever opened; the editor window works on the same store.
#pragma once

#include "schedule/MonthModel.h"
#include "schedule/ScheduleDate.h"
#include "schedule/ScheduleDay.h"
#include "schedule/ScheduleRow.h"
#include "platform/dao/Database.h"

#include <QString>
#include <optional>
#include <vector>

namespace lv {

class ScheduleStore {
public:
    // `programName` titles the message of a day with too many entries in the month model.
    explicit ScheduleStore(QString programName);

    // The program's name, the title of the schedule's messages.
    const QString& programName() const { return programName_; }

    // Today's run list. Written by the rebuilds below; the schedule timer reads it and clears `pending` flags
    // as entries fire (takeDueEvents does that).
    ScheduleDay TodaySchedule;
    // The date TodaySchedule was last built for by the timer; empty until the first check.
    ScheduleDate LastScheduleDate;

    // The latest connection to Event.mdb: opened by openScheduleDb (the editor window's load) and replaced
    // by every rebuild of today's list. A closed handle until the first of these.
    Database& ScheduleDb() { return scheduleDb_; }
    // Opens "\database\Event.mdb" of the program folder as ScheduleDb. Errors of Database::OpenDatabase
    // (3024 when the file is missing); the previous connection then stays.
    void openScheduleDb();

    // Rebuilds TodaySchedule for the given date from the table: one query, rows that have started by that
    // day, cancel markers applied, every other entry pending (see TodayRunList.h). Opens Event.mdb anew as
    // ScheduleDb. Any failure (database missing, query, a row's date) throws, and TodaySchedule then keeps
    // what it held. Error 9 for a month outside 1..12.
    void ReNewRunTodayEvent(int Inyear, int Inmonth, int Inday);

    // The schedule timer's date check, with today taken from lv::now(): when the date differs from
    // LastScheduleDate (always at the first call), stores the date and rebuilds TodaySchedule. A failed
    // rebuild empties the list before the error goes to the caller, so no run of an earlier day fires today;
    // like the designed timer, it is tried again at the next change of date or rebuild by the editor.
    void renewIfDateChanged();

    // The events of the pending entries whose time is the current minute of lv::now(), in list order; their
    // `pending` flags are cleared. The caller sends the command "T" for each event that begins with "T".
    std::vector<QString> takeDueEvents();

    // Rebuilds `model` for the shown month from the table over ScheduleDb. A day that would take more than
    // 100 entries shows the message "DATA EVENT ERROR" and leaves the model as far as it was built
    // (MonthModel::place). Database failures throw (3420 when ScheduleDb was never opened) and leave the
    // model unchanged.
    void reloadmon(int ShowYear, int ShowMonth, MonthModel& model);

    // Appends a row numbered one above the number of the table's last row (1 for an empty table), over
    // ScheduleDb. `InDate` is the date text "2010/8/5", `InTime` "HH:MM". Database failures throw and no
    // row is saved; error 6 when the last number is the largest Long.
    void addschdeule(const QString& InDate, const QString& InTime, const QString& inevent, const QString& Inrept,
        const QString& innote);

    // The editor's row operations, each over ScheduleDb and a recordset of the whole table opened anew, so a
    // row is always found by its number and never by where an earlier recordset stood. Database failures
    // throw (3420 when ScheduleDb was never opened) and change nothing.

    // The row numbered `munber`; nullopt when the table has none.
    std::optional<ScheduleRow> findRow(Long munber);
    // Writes date, time, event, rept and note of `row` into the row with its number, which it keeps.
    // False when the table has no such row.
    bool rewriteRow(const ScheduleRow& row);
    // Deletes the row numbered `munber`; false when there is none.
    bool deleteRow(Long munber);
    // Deletes the repeating row numbered `munber` and every cancel marker that names it (event "D" followed
    // by the number), and no other row.
    void deleteSeries(Long munber);

private:
    std::vector<ScheduleRow> readRows(const QString& sql);

    QString programName_;
    Database scheduleDb_;
};

} // namespace lv
