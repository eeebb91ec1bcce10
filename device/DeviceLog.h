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
// another program's write lock or finds no room is held, with its own time, and the device's later rows
// wait behind it: they go in, in order, once the database takes rows again (or are dropped, counted, past
// a bound). So do the rows of a commit that failed. Each failure is logged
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
// beside the new file, which would take its pages for its own). Otherwise the journal keeps its disk space
// (up to kJournalRoom): on a volume short of room that is the room of the next commits, which no other
// file on the volume can take in the meantime.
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
    // Puts the journal's pages into the file (nothing when closed; a failure is passed over), so the next
    // commit writes the journal from its start again, in the disk space it keeps.
    void reuseJournal();
    bool isOpen() const { return db_.isOpen(); }

    // Statements kept for reuse: a pass prepares a handful per device (raw row, averages, purge).
    static constexpr int kStatementCache = 4096;
    // How long a logging connection waits for a lock: not at all, since it runs on the poll's thread; a
    // write that meets another connection's lock holds its rows for the next tick instead.
    static constexpr int kLockWaitMs = 0;
    // The disk space the journal keeps once its pages are in the file: on a volume short of room, a
    // commit of a pass's rows one by one and a purge's part of a dozen pages fit in it. What a larger
    // transaction took beyond it goes back to the volume at the next commit.
    static constexpr int64_t kJournalRoom = 64 * 1024;

private:
    friend class LogPass;
    Database db_;
    QString path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::optional<QSet<QString>> tables_; // in lower case
    // Set once the journal found no room for a pass's commit: the journal of a transaction needs room on
    // the volume that pages freed inside the file do not give, so each write is committed on its own, as
    // small as a journal can be, until the volume has its reserve of free space again.
    bool commitEachWrite_ = false;
};

// One stretch of logging work that shares one connection to Data1.mdb: the making of every device's tables
// at start-up (the table list is read once, not once per device), one tick of the logging timer (its rows
// in one transaction), or one call made outside both. The DeviceLog calls handed the pass use its
// connection. A pass given a LogConnection works over that connection and leaves it open (one pass at a
// time over a connection); a pass without one opens its own and closes it at its end. Connections of the
// logging do not wait for a lock (but while making tables at start-up): a write that meets another
// program's lock fails at once, and its row is held.
//
// The pass is the one home of room for rows: every write goes through write(), which keeps the disk's
// reserve of free space and purges for a full database. A purge deletes the oldest day of the plant (of
// every device's raw table that holds rows of it), never the day being written nor a later one.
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
    // Runs one write of a row of the day of `rowTime` inside the pass's transaction, which takes the write
    // lock at the first write. When the lock cannot be had (3260), every later write of the pass fails at
    // once with the same error. Room for rows is the disk's free space and the pages free inside the
    // file: when the disk's free space is short of the reserve and the file has fewer than
    // Database::kSparePages free pages left, the oldest earlier day is purged first, day after day while
    // each purge makes room; a write that the engine finds the database full for, while the file has
    // fewer free pages than that, purges one earlier day and is made again (once a pass). When no earlier
    // day is left the write fails (3036) and the log says once that the database is full. A database
    // found full while the file has free pages left lacked room for the journal, which no purge makes: the
    // write fails (its row waits) and the writes after it are committed one by one. When the engine rolls
    // the transaction back after a failed write, the writes that went through before are made again in a
    // new transaction.
    // `settled` is told, once the transaction ends, whether the write was committed: a commit that fails
    // (a full disk, for one) keeps none of the writes, and their rows are to be written again.
    void write(const DateTime& rowTime, const std::function<void(Database&)>& work,
               const std::function<void(bool committed)>& settled = {});
    // A table the pass made (kept in the table list).
    void tableMade(const QString& name);
    // Commits and closes (a kept connection stays open); a commit that fails is logged (once until one
    // succeeds) and rolled back, and when it failed for a full database and the file has fewer than
    // Database::kSparePages free pages, an earlier day is purged.
    void finish();
    // Commits the writes so far (a failed commit as finish() handles it) and leaves the connection without
    // a transaction, for work that must run in transactions of its own; later writes open a new one.
    // Returns the connection.
    Database& commitSoFar();

    // The purge: deletes the calendar day of the plant's oldest raw row, when it lies before every day the
    // pass writes and before today, from each device's raw table that holds rows of it (a raw table is a
    // table with a 5-minute table beside it). It runs in transactions of its own: the pass's writes so
    // far are committed first; a day whose deletion does not fit the journal's room is deleted in parts,
    // the journal's pages put into the file after each, spans without rows passed over. A part counts as
    // deleted once its commit went through, whatever fails after it. Logs what it deleted, with `why` and
    // the parts that deleted rows, also the part of a day deleted before a failure; a purge that deleted
    // nothing logs no deletion. A day whose rows the journal's room cannot delete any more (the volume
    // gives too little room for a delete that merges pages) is left, and the next day goes instead.
    // Returns whether it deleted rows.
    bool DelOldestDay(const char* why);
    // The earliest DateAndTime of `table` (from `from` on, when given), or NoOldestTime() when it has no
    // such rows or cannot be read.
    DateTime GetOldestTime(const QString& table, const DateTime& from = NoOldestTime());
    static DateTime NoOldestTime() { return DateTime(1980, 1, 1); }

private:
    void commit();
    void begin();
    void keepReserve();
    // Whether the file has fewer than Database::kSparePages free pages (also when it cannot say).
    bool wantsPages();
    // The journal found no room: later writes are committed one by one, the journal written from its start.
    void journalFull();
    // After a commit of rows: the journal's pages go into the file while the volume is short of room.
    void afterCommit();
    // Says once (until rows go in again) that the database has no room and no earlier day could be purged.
    void reportNoRoom() const;
    void writeAgainAfterRollback();
    // Deletes the day of `day` from `table`; returns whether it deleted anything. A day of which nothing
    // could be deleted for want of journal room sets `noJournalRoom`.
    bool DelDayData(const DateTime& day, const QString& table, const char* why, bool* noJournalRoom);
    std::optional<QSet<QString>>& tableList() { return kept_ ? kept_->tables_ : tables_; }

    LogConnection* kept_ = nullptr;
    bool finished_ = false;
    Database db_;
    std::optional<LvError> openFailure_;
    std::optional<LvError> beginFailure_;
    std::optional<QSet<QString>> tables_; // in lower case
    bool purgedForFull_ = false;
    // The start of the earliest day the pass writes: only days before it may be purged.
    DateTime keepFrom_;
    std::vector<std::function<void(Database&)>> written_;
    std::vector<std::function<void(bool)>> settled_;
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

    // Appends one raw row: the time of its save slot and the device's latest values. Room for it is made
    // by the pass (LogPass::write). A row that meets another program's write lock (3260), or a database
    // or volume with no room left, is held, with its own time and values, and the rows after it wait
    // behind it: they are written in order once the database takes rows again, here or at RetryRawRow. So
    // are the rows of a commit that failed. A call handed no pass that fails keeps its database and
    // recordset until the next raw call or TerminateMe.
    void AddToDataBase(const DeviceValues& values, const DateTime& slot, LogPass* pass);
    // Writes the held rows (raw, average and event), oldest first, as far as the database lets it. Held
    // rows older than kLockBoundMinutes are dropped; their count and times are logged when rows go in again.
    void RetryRawRow(LogPass* pass);
    // True while rows wait for the database.
    bool HoldsRows() const;
    // Drops the held rows, with one line that gives their count and times and `why`.
    void DropHeldRows(const QString& why);
    // How long rows wait for another program's write lock, or for room, before they are dropped.
    static constexpr int kLockBoundMinutes = 10;
    // Marker row in the raw recordset that a failed AddToDataBase left open: the marker time, which starts
    // at the zero date and advances one minute per call, and 32767 as Output_power. Nothing else calls it.
    void AddToDataBase1();

    // Appends the average row of the 5-minute slot (the hour) that contains InTime: the slot's start, the
    // averages of the raw rows from its start to its end (both included), and `counter` rounded to a Long.
    // A row that meets the lock or a full database is held like a raw row, with the counter of the call.
    void Add5Min(const DateTime& InTime, double counter, LogPass* pass);
    void Add1HourS(const DateTime& InTime, double counter, LogPass* pass);

    // Appends one row to Event: InTime, the machine number, the device's name, the AlarmWord number and
    // whether the flag was raised. Behind held rows, or when it meets the lock or a full database, the row
    // is held and goes in with them (so a flag's raised row is never lost while its cleared row is kept).
    void AddEvent(const DateTime& InTime, Integer InMachineMun, const QString& MachineName, Integer EventMun,
                  bool InType);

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
    // A row on its way: waiting to be written, written into a pass whose commit is still to come, or done
    // (committed, lost to a failure of its own, or dropped).
    struct Held {
        enum State { Waiting, Sent, Done };
        HeldRow row;
        quint64 id;
        State state = Waiting;
    };
    static const DateTime& timeOf(const HeldRow& row);
    // Rows dropped while they waited: how many, and the times of the first and the last.
    struct DroppedRows {
        int count = 0;
        DateTime first;
        DateTime last;
        void add(const DateTime& time);
        QString text() const;
    };

    void hold(HeldRow row, LogPass* pass);
    // Writes one held row; returns the error number of its failure, 0 when it was written (an average or
    // event row that passed over a failing step counts as written, unless the step met the lock or found
    // no room).
    int writeHeld(Held& held, LogPass* pass);
    // What the pass tells a row's write at its commit.
    std::function<void(bool)> settle(quint64 id);
    int writeRawRow(const RawRow& row, quint64 id, LogPass* pass);
    void writeHeldRows(LogPass* pass);
    void dropRowsPastTheBound();
    void reportDroppedRows();
    // One average or event call: `write` makes the row over the call's connection, setting its failure
    // number; returns the number when the row is to be held (lock, no room), else 0.
    int writeRowCall(FailureNotes& notes, const QString& table, const DateTime& rowTime, quint64 id, LogPass* pass,
                     const std::function<void(Database&, int*)>& write);
    int addAverage(FailureNotes& notes, const AverageRow& row, quint64 id, LogPass* pass);
    void writeAverage(FailureNotes& notes, Database& db, const QString& targetTable, const DateTime& start,
                      const DateTime& end, double counter, int* failure);
    int addEvent(const EventRow& row, quint64 id, LogPass* pass);
    void writeEvent(Database& db, const EventRow& row, int* failure);

    QString table_;
    bool tableAccepted_ = false;
    // Held only after a raw call failed (the marker row writes into them).
    Database db_;
    Recordset raw_;
    DateTime marker_;
    // Rows that met a write lock or found no room, and the rows after them, oldest first.
    std::deque<Held> held_;
    quint64 nextId_ = 0;
    DroppedRows droppedToLock_;

    FailureNotes tableNotes_{"CreateDeviceTables"};
    FailureNotes rawNotes_{"AddToDataBase"};
    FailureNotes markerNotes_{"AddToDataBase1"};
    FailureNotes fiveMinuteNotes_{"Add5Min"};
    FailureNotes hourlyNotes_{"Add1HourS"};
    FailureNotes eventNotes_{"AddEvent"};
};

} // namespace lv
