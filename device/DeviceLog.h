// DeviceLog: what one device writes into Data1.mdb. It makes the device's three tables exist (raw samples
// T, 5-minute averages T"SpeedN", hourly averages T"SpeedH"), appends the raw row of each save period and
// deletes the oldest day of the raw table when the database is full, appends the average row of a 5-minute
// or hourly slot, and appends the event rows of the shared table Event.
//
// The table, raw and average calls take the LogPass they run in, if any: a call handed a pass uses the
// pass's connection and transaction; a call without one (and every event row: events come from decoding,
// outside any pass) opens the database, writes its row and closes it again, so a call that succeeds leaves
// no connection open.
// Nothing is reported to the caller: the raw row stops at its first failing step and is lost; an average
// or event row passes over a failing step and writes what it can. A raw, average or event row that meets
// another program's write lock is held, with its own time, and the device's later rows wait behind it:
// they go in, in order, once the lock ends (or are dropped, counted, past a bound). Each failure is logged
// where it happens, once: the same failure repeating on every save period is logged again only after a
// call of that kind has gone through.
#pragma once

#include "platform/dao/Database.h"
#include "platform/LvError.h"
#include "platform/DateTime.h"
#include "device/DeviceValues.h"
#include "device/FailureNotes.h"
#include "platform/Values.h"

#include <QSet>
#include <deque>
#include <QString>
#include <functional>
#include <variant>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace lv {

// The logging side's connection to Data1.mdb, kept open from one pass to the next, so that a pass costs
// its rows alone: the file's schema is read once, its pages stay cached and its statements are prepared
// once. It is opened again when the file at Data1.mdb's path is no longer the one it holds (deleted,
// replaced by another program, another program folder) and after an open or a commit failed; the table
// list read through it goes with it. Every commit is synced to the disk, so the rows of a pass are on the
// disk when the pass ends, as they were when each pass closed its own connection (which copied the
// journal into the file). Other connections see a pass's rows as soon as it commits. The journal is
// emptied before the connection lets go of a file that was replaced or removed (SQLite would leave it
// beside the new file, which would take its pages for its own), and at the end of a pass that found the
// database full (its disk space goes to the rows).
class LogConnection {
public:
    LogConnection() = default;
    ~LogConnection();
    LogConnection(const LogConnection&) = delete;
    LogConnection& operator=(const LogConnection&) = delete;

    // The open connection to the program folder's Data1.mdb, opened again first when the file changed;
    // fails as Database::OpenDatabase does (a missing file with 3024).
    Database& database();
    // Closes the connection; the next database() opens it again.
    void close();
    // Empties the journal of the kept connection (nothing when closed): its disk space goes back.
    void emptyJournal();
    bool isOpen() const { return db_.isOpen(); }

    // Statements kept for reuse: a pass prepares a handful per device (raw row, averages, purge).
    static constexpr int kStatementCache = 4096;

private:
    friend class LogPass;
    Database db_;
    QString path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::optional<QSet<QString>> tables_; // in lower case
};

// One stretch of logging work that shares one connection to Data1.mdb: the making of every device's tables
// at start-up (the table list is read once, not once per device) or one tick of the logging timer (its rows
// in one transaction). The DeviceLog calls handed the pass use its connection. A pass given a LogConnection
// works over that connection and leaves it open (one pass at a time over a connection); a pass without one
// opens its own and closes it at its end.
class LogPass {
public:
    explicit LogPass(LogConnection* kept = nullptr);
    // Commits the pass's writes and closes its connection (finish()).
    ~LogPass();
    LogPass(const LogPass&) = delete;
    LogPass& operator=(const LogPass&) = delete;

    // The pass's connection, opened at first use. An open that failed fails every later use of the pass
    // at once with the same error, so a missing file costs one attempt per pass.
    Database& database();
    // Whether Data1.mdb holds a table of this name, letter case aside; the list is read at first use.
    bool hasTable(const QString& name);
    // Runs one write inside the pass's transaction, which takes the write lock at the first write. When
    // the lock cannot be had (3260), every later write of the pass fails at once with the same error
    // instead of waiting again. When the engine rolls the transaction back after a failed write, the
    // writes that went through before are made again in a new transaction, so none of them is lost.
    // `whenFull` runs when the commit at the end of the pass finds the disk full and loses the write.
    void write(const std::function<void(Database&)>& work, const std::function<void()>& whenFull = {});
    // A table the pass made (kept in the table list).
    void tableMade(const QString& name);
    // Commits and closes (a kept connection stays open); a commit that fails is logged (once until one
    // succeeds) and rolled back, and when it failed for a full disk the writers are told.
    void finish();
    // Commits the writes so far (a failed commit as finish() handles it) and leaves the connection without
    // a transaction, for work that must run in transactions of its own; later writes open a new one.
    // Returns the connection.
    Database& commitSoFar();

private:
    void commit();
    void begin();
    void writeAgainAfterRollback();
    std::optional<QSet<QString>>& tableList() { return kept_ ? kept_->tables_ : tables_; }

    LogConnection* kept_ = nullptr;
    bool finished_ = false;
    Database db_;
    std::optional<LvError> openFailure_;
    std::optional<LvError> beginFailure_;
    std::optional<QSet<QString>> tables_; // in lower case
    bool metFull_ = false;
    std::vector<std::function<void(Database&)>> written_;
    std::vector<std::function<void()>> whenFull_;
};

class DeviceLog {
public:
    DeviceLog() = default;
    ~DeviceLog(); // TerminateMe
    DeviceLog(const DeviceLog&) = delete;
    DeviceLog& operator=(const DeviceLog&) = delete;

    // Takes the device's table name T and creates each of T, T"SpeedN" and T"SpeedH" that is missing, as a
    // column copy of `base` with the index MYINDEX on DateAndTime. A name that is no valid identifier (or
    // too long for its "SpeedN" name), or that names the template `base` or the shared table `Event` in
    // any letter case, is refused with a log line, and the device then writes no raw or average rows.
    // When Data1.mdb cannot be opened or listed, nothing is created. In a pass the table list is read once
    // for every device.
    void CreateDeviceTables(const QString& TableName, LogPass* pass);

    // Appends one raw row: the current time (lv::now()) and the device's latest values.
    // Room: when the disk's free space is short of the reserve, the file has no free pages left and the
    // raw table holds a day before today, the oldest day is purged first; with no such day the row goes
    // into the reserve. When the engine itself finds the database full (3036) the oldest day is purged
    // and the row tried once more. A purge runs on its own (DelOldestDay), and one that failed is made
    // again before the next row.
    // A row that meets another program's write lock (3260) is held, with its own time and values, and the
    // rows after it wait behind it: they are written in order once the lock ends, here or at RetryRawRow.
    // A call handed no pass that fails keeps its database and recordset until the next raw call or
    // TerminateMe.
    void AddToDataBase(const DeviceValues& values, LogPass* pass);
    // Writes the held rows (raw, average and event), oldest first, as far as the lock lets it. Held rows
    // older than kLockBoundMinutes are dropped; their count and times are logged when the lock ends.
    void RetryRawRow(LogPass* pass);
    // True while rows wait for the lock.
    bool HoldsRows() const { return !held_.empty(); }
    // Drops the held rows, with one line that gives their count and times and `why`.
    void DropHeldRows(const QString& why);
    // How long rows wait for another program's write lock before they are dropped.
    static constexpr int kLockBoundMinutes = 10;
    // Marker row in the raw recordset that a failed AddToDataBase left open: the marker time, which starts
    // at the zero date and advances one minute per call, and 32767 as Output_power. Nothing else calls it.
    void AddToDataBase1();

    // Appends the average row of the 5-minute slot (the hour) that contains InTime: the slot's start, the
    // averages of the raw rows from its start to its end (both included), and `counter` rounded to a Long.
    // A row that meets the lock is held like a raw row, with the counter of the call.
    void Add5Min(const DateTime& InTime, double counter, LogPass* pass);
    void Add1HourS(const DateTime& InTime, double counter, LogPass* pass);

    // Appends one row to Event: InTime, the machine number, the device's name, the AlarmWord number and
    // whether the flag was raised. Behind held rows, or when it meets the lock, the row is held and goes
    // in with them (so a flag's raised row is never lost while its cleared row is kept).
    void AddEvent(const DateTime& InTime, Integer InMachineMun, const QString& MachineName, Integer EventMun,
                  bool InType);

    // The purge of a full database: deletes the calendar day of the oldest row of the raw table, when it
    // lies before `before` (any day without it). It runs in transactions of its own: the pass's writes so
    // far are committed and the journal emptied first; a day whose deletion does not fit the disk's free
    // space is deleted in parts, the journal emptied after each. Logs what it deleted; returns whether it
    // deleted a day.
    bool DelOldestDay(LogPass* pass, std::optional<DateTime> before = std::nullopt);
    // The earliest DateAndTime of `table`, or NoOldestTime() when it has no rows or cannot be read.
    DateTime GetOldestTime(const QString& table, LogPass* pass);
    // Deletes the rows of `table` from 00:00:00 to 23:59:59 of the day of `day`, in parts as DelOldestDay
    // says; returns the number of parts, 0 when it failed.
    int DelDayData(const DateTime& day, const QString& table, LogPass* pass);
    static DateTime NoOldestTime() { return DateTime(1980, 1, 1); }

    // Closes the recordset and the database a failed raw call left open, and releases both. Any number of
    // calls, also without a logging call before, complete without error.
    void TerminateMe();

private:
    struct RawRow {
        DateTime time;
        DeviceValues values;
    };
    struct AverageRow {
        DateTime time; // of the call
        bool hourly;
        DateTime start;
        DateTime end;
        double counter;
    };
    struct EventRow {
        DateTime time;
        Integer machineMun;
        QString machineName;
        Integer eventMun;
        bool raised;
    };
    using HeldRow = std::variant<RawRow, AverageRow, EventRow>;
    static const DateTime& timeOf(const HeldRow& row);
    // Rows dropped while they waited: how many, and the times of the first and the last.
    struct DroppedRows {
        int count = 0;
        DateTime first;
        DateTime last;
        void add(const DateTime& time);
        QString text() const;
    };

    // Writes one held row; returns the error number of its failure, 0 when it was written (an average or
    // event row that passed over a failing step counts as written, unless the step met the lock).
    int writeHeld(const HeldRow& row, LogPass* pass);
    // Writes one raw row; returns the error number of its failure, 0 when it was written.
    int writeRawRow(const RawRow& row, LogPass* pass);
    int insertRaw(const RawRow& row, LogPass* pass);
    // Purges the oldest day before the row's own when the row would grow the file into the reserve.
    void keepReserve(const DateTime& rowTime, LogPass* pass);
    void writeHeldRows(LogPass* pass);
    // One average or event call: `write` makes the row over the call's connection, setting its failure
    // number; returns DatabaseLocked when the call met the lock, else 0.
    int writeRowCall(FailureNotes& notes, const QString& table, LogPass* pass,
                     const std::function<void(Database&, int*)>& write);
    int addAverage(FailureNotes& notes, const AverageRow& row, LogPass* pass);
    void writeAverage(FailureNotes& notes, Database& db, const QString& targetTable, const DateTime& start,
                      const DateTime& end, double counter, int* failure);
    int addEvent(const EventRow& row, LogPass* pass);
    void writeEvent(Database& db, const EventRow& row, int* failure);
    // Deletes the rows of `table` from `from` to `to` in a transaction of its own; a span whose journal the
    // free space cannot take is deleted in two halves, and so on. Counts the transactions in `parts`.
    void deleteSpan(Database& db, const QString& table, const DateTime& from, const DateTime& to, int* parts);

    QString table_;
    bool tableAccepted_ = false;
    // Held only after a raw call failed (the marker row writes into them).
    Database db_;
    Recordset raw_;
    DateTime marker_;
    // Rows that met a write lock and the rows after them, oldest first.
    std::deque<HeldRow> held_;
    DroppedRows droppedToLock_;
    bool purgeDue_ = false;

    FailureNotes tableNotes_{"CreateDeviceTables"};
    FailureNotes rawNotes_{"AddToDataBase"};
    FailureNotes markerNotes_{"AddToDataBase1"};
    FailureNotes purgeNotes_{"DelOldestDay"};
    FailureNotes fiveMinuteNotes_{"Add5Min"};
    FailureNotes hourlyNotes_{"Add1HourS"};
    FailureNotes eventNotes_{"AddEvent"};
};

} // namespace lv
