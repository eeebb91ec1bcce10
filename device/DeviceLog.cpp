// DeviceLog: the statements and rows of a device's logging in Data1.mdb. Statements name the device's
// tables without brackets, as every reader of the file does; the name passed the identifier check at
// CreateDeviceTables, and the database layer quotes it on its way to SQLite.
#include "device/DeviceLog.h"

#include "platform/Clock.h"
#include "platform/LvError.h"
#include "shared/Data1Tables.h"

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <sys/stat.h>

namespace lv {

namespace {

// Columns 1 to 10 of a raw row, from the device's latest values.
std::array<double, 10> rawColumns(const DeviceValues& v)
{
    return {v.Output_power, v.AC_output_current_L1, v.DC1_input_voltage, v.DC2_input_voltage, v.DC1_input_current,
            v.DC2_input_current, v.Input_power1, v.Input_power2, double(v.Illumination[0]), v.Temperature[0]};
}

// "SELECT  AVG(Output_power) , ... , AVG(ZeBeeSurfaceTemperature1)  FROM T  Where [DateAndTime]  Between
// #start# And #end#": one record of ten averages, each empty when no raw row lies in the range.
QString averageQuery(const QString& table, const DateTime& start, const DateTime& end)
{
    const QStringList& columns = Data1::averagedColumns();
    QString sql = QStringLiteral("SELECT ");
    for (qsizetype i = 0; i + 1 < columns.size(); ++i)
        sql += QStringLiteral(" AVG(%1) ,").arg(columns[i]);
    sql += QStringLiteral(" AVG(%1) ").arg(columns.back());
    return sql + QStringLiteral(" FROM %1  Where [%2]  Between #").arg(table, Data1::TimeColumn) + start.toDbText()
        + QStringLiteral("# And #") + end.toDbText() + QLatin1Char('#');
}

// The pass of one logging call: the one it was handed, or else one of the call's own, which commits and
// closes as the call ends.
class CallPass {
public:
    explicit CallPass(LogPass* pass) : pass_(pass ? pass : &own_.emplace()) {}
    CallPass(const CallPass&) = delete;
    CallPass& operator=(const CallPass&) = delete;

    bool handed() const { return !own_; }
    LogPass& operator*() const { return *pass_; }
    LogPass* operator->() const { return pass_; }

private:
    std::optional<LogPass> own_;
    LogPass* pass_;
};

// The failures that hold a row for a later write instead of losing it: another program's write lock, a
// database without room, a volume too full to open it.
bool rowWaitsAfter(int errorNumber)
{
    return errorNumber == DatabaseLocked || errorNumber == DatabaseFull || errorNumber == DiskFull;
}

// A connection of the logging: on the poll's thread, so a lock fails a statement at once instead of
// stopping the poll while it waits.
Database openForLogging(const QString& path)
{
    Database db = Database::OpenDatabase(path);
    db.setLockWait(LogConnection::kLockWaitMs);
    return db;
}

// Adds one raw row to an updatable recordset of the raw table, as every writer of the file adds rows.
void addRawRow(Recordset& rs, const DateTime& time, const DeviceValues& values)
{
    rs.AddNew();
    rs.Fields(0).setValue(time.toDbText());
    const std::array<double, 10> columns = rawColumns(values);
    for (int c = 1; c <= 10; ++c)
        rs.Fields(c).setValue(columns[size_t(c - 1)]);
    rs.Fields(11).setValue(toLong(values.Total_power));
    rs.Update();
}

void insertRawRow(Database& db, const QString& table, const DateTime& time, const DeviceValues& values)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
    addRawRow(rs, time, values);
    rs.Close();
}

FailureLog g_commitLog;
FailureLog g_purgeLog;
FailureLog g_noRoomLog;

} // namespace

LogConnection::~LogConnection()
{
    close();
}

Database& LogConnection::database()
{
    const QString path = Data1::path();
    struct stat info {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    if (db_.isOpen() && exists && path == path_ && info.st_dev == device_ && info.st_ino == inode_)
        return db_;
    // Rows written into a file that is gone or replaced would reach no reader: the file now at the path
    // is opened (a missing one fails here, and again at each pass until it is back). The journal the old
    // file leaves beside the new one is emptied first.
    emptyJournal();
    close();
    Database db = openForLogging(path);
    db.setStatementCache(kStatementCache);
    db.setSyncEveryCommit();
    db.keepJournalRoom(kJournalRoom);
    db_ = db;
    path_ = path;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    return db_;
}

void LogConnection::emptyJournal()
{
    if (db_.isOpen())
        passOver([&] { db_.emptyJournal(); });
}

void LogConnection::reuseJournal()
{
    if (db_.isOpen())
        passOver([&] { db_.checkpoint(); });
}

void LogConnection::close()
{
    passOver([&] { db_.Close(); });
    db_ = Database();
    path_.clear();
    tables_.reset();
}

LogPass::LogPass(LogConnection* kept) : kept_(kept), keepFrom_(now().dayStart()) {}

LogPass::~LogPass()
{
    finish();
}

Database& LogPass::database()
{
    if (openFailure_)
        throw *openFailure_;
    if (!db_.isOpen()) {
        try {
            db_ = kept_ ? kept_->database() : openForLogging(Data1::path());
        } catch (const LvError& e) {
            openFailure_ = e;
            throw;
        }
    }
    return db_;
}

bool LogPass::hasTable(const QString& name)
{
    Database& db = database();
    std::optional<QSet<QString>>& tables = tableList();
    if (!tables) {
        QSet<QString> names;
        for (const QString& table : db.TableDefs())
            names.insert(table.toLower());
        tables = std::move(names);
    }
    return tables->contains(name.toLower());
}

void LogPass::tableMade(const QString& name)
{
    if (auto& tables = tableList())
        tables->insert(name.toLower());
}

void LogPass::begin()
{
    if (beginFailure_)
        throw *beginFailure_;
    Database& db = database();
    if (db.InTransaction())
        return;
    try {
        db.BeginTrans();
    } catch (const LvError& e) {
        // A lock held elsewhere is not met again by every device of the pass.
        if (e.number() == DatabaseLocked)
            beginFailure_ = e;
        throw;
    }
}

void LogPass::write(const DateTime& rowTime, const std::function<void(Database&)>& work,
                    const std::function<void(bool)>& settled)
{
    keepFrom_ = std::min(keepFrom_, rowTime.dayStart());
    begin();
    keepReserve();
    for (;;) {
        try {
            work(db_);
            break;
        } catch (const LvError& e) {
            writeAgainAfterRollback();
            // One failure for want of pages makes one purge, and the write is made once more in the room
            // it made. A pass whose purge made no room for its writes leaves the next purge to the next
            // pass. A full journal is no want of pages: the write waits for the journal's room.
            if (e.number() != DatabaseFull || purgedForFull_)
                throw;
            if (!wantsPages()) {
                journalFull();
                throw;
            }
            purgedForFull_ = true;
            if (!DelOldestDay("database full")) {
                reportNoRoom();
                throw;
            }
        } catch (...) {
            writeAgainAfterRollback();
            throw;
        }
        begin();
    }
    if (!db_.InTransaction()) {
        // A write that ended the transaction on its own part (it should not) leaves nothing to repeat.
        written_.clear();
        settled_.clear();
        return;
    }
    written_.push_back(work);
    settled_.push_back(settled);
    if (kept_ && kept_->commitEachWrite_)
        commit();
}

bool LogPass::wantsPages()
{
    int64_t free = 0;
    return !passOver([&] { free = database().FreePages(); }) || free < Database::kSparePages;
}

void LogPass::journalFull()
{
    if (!kept_)
        return;
    kept_->commitEachWrite_ = true;
    kept_->reuseJournal();
}

void LogPass::reportNoRoom() const
{
    g_noRoomLog.report(QStringLiteral("Logging: no room for rows in Data1.mdb, and no day before %1 could be deleted "
                                      "to make room: rows wait for room")
                           .arg(std::min(keepFrom_, now().dayStart()).toDbDateText()));
}

void LogPass::keepReserve()
{
    // The file does not grow into the reserve of free space while an earlier day can be purged: the
    // oldest goes, one day at a time, once the rows have used up the pages the last purge freed. With no
    // such day left, rows go into the reserve until the engine finds the disk full.
    int64_t shortfall = 0;
    if (!passOver([&] { shortfall = db_.RoomShortfall(); }) || shortfall <= 0)
        return;
    for (int day = 0; day < 366 && shortfall > 0; ++day) {
        if (!DelOldestDay("free space below the reserve"))
            break;
        int64_t after = 0;
        if (!passOver([&] { after = database().RoomShortfall(); }) || after >= shortfall)
            break;
        shortfall = after;
    }
    begin();
}

void LogPass::writeAgainAfterRollback()
{
    // The engine may end the whole transaction after a failed write (a full disk, for one): the writes
    // before this one are made again, each passed over if it fails now, when its row is held again.
    if (!db_.isOpen() || db_.InTransaction() || written_.empty())
        return;
    // Tables made earlier in the pass are made again or not: the list is read anew.
    tableList().reset();
    auto earlier = std::move(written_);
    auto tell = std::move(settled_);
    written_.clear();
    settled_.clear();
    std::vector<std::function<void(bool)>> lost;
    const bool begun = passOver([&] { begin(); });
    for (size_t i = 0; i < earlier.size(); ++i) {
        if (begun && passOver([&] { earlier[i](db_); })) {
            written_.push_back(earlier[i]);
            settled_.push_back(tell[i]);
        } else {
            lost.push_back(tell[i]);
        }
    }
    for (const auto& settled : lost)
        if (settled)
            settled(false);
}

void LogPass::commit()
{
    auto tell = std::move(settled_);
    settled_.clear();
    const size_t writes = written_.size();
    written_.clear();

    bool committed = false;
    if (db_.isOpen() && db_.InTransaction()) {
        try {
            db_.CommitTrans();
            committed = true;
            // A commit of no writes says nothing about room.
            if (writes > 0) {
                g_commitLog.clear();
                g_noRoomLog.clear();
                afterCommit();
            }
        } catch (const std::exception& e) {
            // Said once until a commit succeeds: the same failure comes again on every tick.
            g_commitLog.report(QStringLiteral("LogPass: commit failed, its rows are held: %1").arg(QString::fromStdString(e.what())));
            passOver([&] { db_.Rollback(); });
            const auto* error = dynamic_cast<const LvError*>(&e);
            if (error && error->number() == DatabaseFull) {
                // The journal's room is kept (the connection stays open); the tables made in the pass are
                // gone with it.
                tableList().reset();
                if (!wantsPages())
                    journalFull();
                else if (!std::exchange(purgedForFull_, true) && !DelOldestDay("database full"))
                    reportNoRoom();
            } else if (kept_) {
                // The next pass starts on a fresh connection with the table list read anew.
                kept_->close();
                db_ = Database();
            }
        }
    }
    for (const auto& settled : tell)
        if (settled)
            settled(committed);
}

void LogPass::afterCommit()
{
    // On a volume short of free space the journal's pages go into the file after each commit, so the next
    // commit writes the journal from its start again, in the room it keeps on the disk, instead of asking
    // the volume for more. Once the volume has its reserve again, a pass commits as one transaction.
    if (!kept_)
        return;
    int64_t shortfall = 0;
    passOver([&] { shortfall = db_.DiskShortfall(); });
    if (shortfall > 0)
        kept_->reuseJournal();
    else
        kept_->commitEachWrite_ = false;
}

Database& LogPass::commitSoFar()
{
    commit();
    return database();
}

void LogPass::finish()
{
    if (finished_)
        return;
    finished_ = true;
    commit();
    if (kept_) {
        db_ = Database(); // the kept connection stays open
        if (openFailure_)
            kept_->close();
    } else {
        passOver([&] { db_.Close(); });
    }
}

bool LogPass::DelOldestDay(const char* why)
{
    // Days from the earliest the pass writes on are kept, and so is today.
    const DateTime before = std::min(keepFrom_, now().dayStart());
    DateTime from = NoOldestTime();
    for (int day = 0; day < 366; ++day) {
        std::vector<std::pair<QString, DateTime>> oldestOf;
        DateTime oldest = NoOldestTime();
        if (!passOver([&] {
                const QStringList tables = database().TableDefs();
                for (const QString& table : tables) {
                    if (!tables.contains(Data1::fiveMinuteTable(table), Qt::CaseInsensitive))
                        continue;
                    const DateTime first = GetOldestTime(table, from);
                    if (first == NoOldestTime())
                        continue;
                    oldestOf.emplace_back(table, first);
                    if (oldest == NoOldestTime() || first < oldest)
                        oldest = first;
                }
            }))
            return false;
        if (oldest == NoOldestTime() || oldest.dayStart() >= before)
            return false;
        bool deleted = false;
        bool noJournalRoom = false;
        for (const auto& [table, first] : oldestOf)
            if (first.dayStart() == oldest.dayStart())
                deleted = DelDayData(oldest, table, why, &noJournalRoom) || deleted;
        if (deleted || !noJournalRoom)
            return deleted;
        // The rows left of that day need more journal than the volume gives to be deleted (a delete that
        // merges pages of the table's tree): the next day goes instead, so the rows find room while an
        // earlier day remains.
        from = oldest.dayStart().addDays(1);
    }
    return false;
}

DateTime LogPass::GetOldestTime(const QString& table, const DateTime& from)
{
    DateTime oldest = NoOldestTime();
    try {
        QString sql = QStringLiteral("SELECT  MIN(%1) FROM %2").arg(Data1::TimeColumn, table);
        if (from != NoOldestTime())
            sql += QStringLiteral(" WHERE %1 Between #%2# And #%3#").arg(Data1::TimeColumn, from.toDbText(), now().toDbText());
        Recordset rs = database().OpenRecordset(sql);
        if (rs.RecordCount() >= 1) {
            rs.MoveFirst();
            // A table without rows has an empty minimum: no oldest time.
            if (!rs.Fields(0).IsNull())
                oldest = rs.Fields(0).DateValue();
        }
        rs.Close();
    } catch (const std::exception& e) {
        g_purgeLog.report(QStringLiteral("DelOldestDay %1: oldest time: %2").arg(table, QString::fromStdString(e.what())));
    }
    return oldest;
}

namespace {

// Whether `table` holds rows from `from` to `to`.
bool spanHasRows(Database& db, const QString& table, const DateTime& from, const DateTime& to)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %1 Between #%3# And #%4#")
                                        .arg(Data1::TimeColumn, table, from.toDbText(), to.toDbText()));
    bool any = false;
    if (rs.RecordCount() >= 1) {
        rs.MoveFirst();
        any = !rs.Fields(0).IsNull();
    }
    rs.Close();
    return any;
}

// Deletes the rows of `table` from `from` to `to` in a transaction of its own; a span whose journal the
// free space cannot take is deleted in two halves, and so on, earliest first. A span without rows is
// passed over, so a day a failed purge left part deleted is not walked through again in empty parts.
// Counts the transactions that deleted rows in `parts` and moves `deletedTo` on to the end of each.
void deleteSpan(Database& db, const QString& table, const DateTime& from, const DateTime& to, int* parts,
                DateTime* deletedTo)
{
    if (!spanHasRows(db, table, from, to))
        return;
    // The whole day reads as the classic statement; its parts name their own times.
    const QString date = from.toDbDateText();
    const QString sql = from == from.dayStart() && to == from.dayStart().addSeconds(86399)
        ? QStringLiteral("DELETE FROM %1 WHERE [%2]  Between #").arg(table, Data1::TimeColumn) + date
              + QStringLiteral("  00:00:00# And #") + date + QStringLiteral(" 23:59:59#")
        : QStringLiteral("DELETE FROM %1 WHERE [%2]  Between #%3# And #%4#")
              .arg(table, Data1::TimeColumn, from.toDbText(), to.toDbText());
    try {
        db.BeginTrans();
        db.Execute(sql);
        db.CommitTrans();
    } catch (const LvError& e) {
        passOver([&] {
            if (db.InTransaction())
                db.Rollback();
        });
        // The journal's pages of the parts before may still wait for a reader: they go into the file
        // now, so the next part writes the journal from its start. What the journal's room cannot take
        // at once goes in two halves.
        passOver([&] { db.checkpoint(); });
        if (e.number() != DatabaseFull || to.seconds() - from.seconds() < 2)
            throw;
        const DateTime middle = from.addSeconds((to.seconds() - from.seconds()) / 2);
        deleteSpan(db, table, from, middle, parts, deletedTo);
        deleteSpan(db, table, middle.addSeconds(1), to, parts, deletedTo);
        return;
    }
    // The part is deleted whatever follows; its pages go into the file, so the next part writes the
    // journal from its start again.
    ++*parts;
    *deletedTo = to;
    passOver([&] { db.checkpoint(); });
}

} // namespace

bool LogPass::DelDayData(const DateTime& day, const QString& table, const char* why, bool* noJournalRoom)
{
    const DateTime start = day.dayStart();
    int parts = 0;
    DateTime deletedTo;
    try {
        // Off the pass's transaction: its rows so far go in first, and their pages into the file, so the
        // delete has the journal's whole room.
        Database& db = commitSoFar();
        passOver([&] { db.checkpoint(); });
        deleteSpan(db, table, start, start.addSeconds(86399), &parts, &deletedTo);
    } catch (const std::exception& e) {
        if (parts == 0) {
            g_purgeLog.report(QStringLiteral("DelOldestDay %1: delete day: %2").arg(table, QString::fromStdString(e.what())));
            const auto* error = dynamic_cast<const LvError*>(&e);
            *noJournalRoom = *noJournalRoom || (error && error->number() == DatabaseFull);
            return false;
        }
        // The parts deleted before the failure stay deleted: the log says which.
        qWarning().noquote() << QStringLiteral("DelOldestDay %1: %2: deleted the raw rows of %3 from 00:00:00 to %4 in "
                                               "%5 parts, then failed: %6")
                                    .arg(table, QLatin1String(why), start.toDbDateText(),
                                         deletedTo.time().toString(QStringLiteral("HH:mm:ss")))
                                    .arg(parts)
                                    .arg(QString::fromStdString(e.what()));
        return true;
    }
    if (parts == 0)
        return false;
    g_purgeLog.clear();
    qWarning().noquote() << QStringLiteral("DelOldestDay %1: %2: deleted the raw rows of %3%4")
                                .arg(table, QLatin1String(why), start.toDbDateText(),
                                     parts > 1 ? QStringLiteral(" in %1 parts").arg(parts) : QString());
    return true;
}

DeviceLog::~DeviceLog()
{
    TerminateMe();
}

void DeviceLog::CreateDeviceTables(const QString& TableName, LogPass* pass)
{
    table_ = TableName;
    // The name reaches SQL and file readers as T, T"SpeedN" and T"SpeedH": all three must be identifiers.
    tableAccepted_ = isValidIdentifier(TableName) && isValidIdentifier(Data1::fiveMinuteTable(TableName));
    if (!tableAccepted_) {
        qWarning().noquote() << QStringLiteral("CreateDeviceTables: device table name \"%1\" refused (letters, digits "
                                               "and underscore, at most 58 characters); the device logs no rows")
                                    .arg(TableName);
        return;
    }
    // A device whose table bore the template's or the event table's name would write its rows into them.
    if (Data1::isReservedTable(TableName)) {
        tableAccepted_ = false;
        qWarning().noquote() << QStringLiteral("CreateDeviceTables: device table name \"%1\" refused: it names the "
                                               "template or the event table of Data1.mdb; the device logs no rows")
                                    .arg(TableName);
        return;
    }
    CallPass call(pass);
    // A database that cannot be opened or listed counts as holding the tables: nothing is created. In a
    // pass the list is read once for all devices. Tables are made at start-up, before the poll runs: a
    // lock gets the database's usual wait here, since a device without its tables logs nothing.
    if (tableNotes_.attempt(table_, "list tables", [&] {
            call->hasTable(TableName);
            call->database().setLockWait(Database::kBusyTimeoutMs);
        })) {
        // Each missing table is made on its own, so a device whose tables were left half made heals itself.
        // The database matches table names without regard to case, and so does this look-up.
        for (const QString& table : Data1::deviceTables(TableName)) {
            if (call->hasTable(table))
                continue;
            if (tableNotes_.attempt(table, "copy base", [&] {
                    call->write(now(), [table](Database& db) { db.Execute(Data1::copyTemplateStatement(table)); });
                    call->tableMade(table);
                }))
                tableNotes_.attempt(table, "create index", [&] {
                    call->write(now(), [table](Database& db) { db.Execute(Data1::timeIndexStatement(table)); });
                });
        }
        passOver([&] { call->database().setLockWait(LogConnection::kLockWaitMs); });
    }
    tableNotes_.endCall();
}

void DeviceLog::AddToDataBase(const DeviceValues& values, const DateTime& slot, LogPass* pass)
{
    if (tableAccepted_)
        hold(RawRow{slot, values}, pass);
}

void DeviceLog::RetryRawRow(LogPass* pass)
{
    if (HoldsRows())
        writeHeldRows(pass);
}

bool DeviceLog::HoldsRows() const
{
    return std::any_of(held_.begin(), held_.end(), [](const Held& h) { return h.state != Held::Done; });
}

void DeviceLog::hold(HeldRow row, LogPass* pass)
{
    held_.push_back(Held{std::move(row), nextId_++});
    writeHeldRows(pass);
}

const DateTime& DeviceLog::timeOf(const HeldRow& row)
{
    return std::visit([](const auto& r) -> const DateTime& { return r.time; }, row);
}

void DeviceLog::DroppedRows::add(const DateTime& time)
{
    if (count++ == 0)
        first = time;
    last = time;
}

QString DeviceLog::DroppedRows::text() const
{
    return QStringLiteral("%1 rows from %2 to %3").arg(count).arg(first.toDbText(), last.toDbText());
}

std::function<void(bool)> DeviceLog::settle(quint64 id)
{
    return [this, id](bool committed) {
        for (Held& h : held_)
            if (h.id == id && h.state == Held::Sent)
                h.state = committed ? Held::Done : Held::Waiting;
        if (committed)
            reportDroppedRows();
    };
}

void DeviceLog::dropRowsPastTheBound()
{
    const DateTime oldestKept = now().addMinutes(-kLockBoundMinutes);
    const bool dropping = droppedToLock_.count > 0;
    for (Held& h : held_)
        if (h.state == Held::Waiting && timeOf(h.row) < oldestKept) {
            droppedToLock_.add(timeOf(h.row));
            h.state = Held::Done;
        }
    if (!dropping && droppedToLock_.count > 0)
        qWarning().noquote() << QStringLiteral("Logging %1: Data1.mdb locked by another program or full for more than %2 "
                                               "minutes: rows older than that are dropped, from the row of %3 on")
                                    .arg(table_).arg(kLockBoundMinutes).arg(droppedToLock_.first.toDbText());
}

void DeviceLog::writeHeldRows(LogPass* pass)
{
    dropRowsPastTheBound();
    // Oldest first; a row that meets the lock or finds no room stops the rest, which keep their order
    // behind it. A row whose commit is still to come is not written twice.
    for (size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].state != Held::Waiting)
            continue;
        if (rowWaitsAfter(writeHeld(held_[i], pass)) || held_[i].state == Held::Waiting)
            break;
    }
    while (!held_.empty() && held_.front().state == Held::Done)
        held_.pop_front();
    reportDroppedRows();
}

void DeviceLog::reportDroppedRows()
{
    // Once the rows after the dropped ones are in, the line says how many were lost.
    if (droppedToLock_.count == 0 || HoldsRows())
        return;
    qWarning().noquote() << QStringLiteral("Logging %1: Data1.mdb was locked by another program or full for more than "
                                           "%2 minutes: %3 were lost")
                                .arg(table_).arg(kLockBoundMinutes).arg(droppedToLock_.text());
    droppedToLock_ = DroppedRows{};
}

void DeviceLog::DropHeldRows(const QString& why)
{
    for (const Held& h : held_)
        if (h.state != Held::Done)
            droppedToLock_.add(timeOf(h.row));
    held_.clear();
    if (droppedToLock_.count == 0)
        return;
    qWarning().noquote() << QStringLiteral("Logging %1: %2: %3 waiting for Data1.mdb are lost")
                                .arg(table_, why, droppedToLock_.text());
    droppedToLock_ = DroppedRows{};
}

int DeviceLog::writeHeld(Held& held, LogPass* pass)
{
    // Sent until the pass says whether its commit kept it (a call's own pass says so before it returns).
    held.state = Held::Sent;
    int failure = 0;
    if (const auto* raw = std::get_if<RawRow>(&held.row))
        failure = writeRawRow(*raw, held.id, pass);
    else if (const auto* average = std::get_if<AverageRow>(&held.row))
        failure = addAverage(average->hourly ? hourlyNotes_ : fiveMinuteNotes_, *average, held.id, pass);
    else
        failure = addEvent(std::get<EventRow>(held.row), held.id, pass);
    if (rowWaitsAfter(failure))
        held.state = Held::Waiting;
    else if (failure != 0)
        held.state = Held::Done; // lost, with its log line
    return failure;
}

int DeviceLog::writeRawRow(const RawRow& row, quint64 id, LogPass* pass)
{
    int failure = 0;
    // One step: the first failure ends the call.
    {
        CallPass call(pass);
        rawNotes_.attempt(table_, "write row", [&] {
            call->write(row.time, [table = table_, row](Database& db) { insertRawRow(db, table, row.time, row.values); },
                        settle(id));
        }, &failure);
    }
    rawNotes_.endCall();
    // Outside a pass a failed call keeps a database and a recordset of the raw table (the marker row
    // writes into them).
    if (failure != 0 && !pass) {
        passOver([&] { db_ = openForLogging(Data1::path()); });
        passOver([&] { raw_ = db_.OpenRecordset(QStringLiteral("select * from ") + table_); });
    }
    return failure;
}

void DeviceLog::AddToDataBase1()
{
    // Without a recordset to add to, the steps after the first have nothing to work on and are left out.
    const bool adding = markerNotes_.attempt(table_, "add row", [&] { raw_.AddNew(); });
    marker_ = marker_.addMinutes(1);
    if (adding) {
        markerNotes_.attempt(table_, "set time", [&] {
            raw_.Fields(0).setValue(marker_.date().toString(QStringLiteral("yyyy/MM/dd"))
                                    + marker_.time().toString(QStringLiteral(" HH:mm:ss")));
        });
        markerNotes_.attempt(table_, "set power", [&] { raw_.Fields(1).setValue(32767); });
        markerNotes_.attempt(table_, "save row", [&] { raw_.Update(); });
    }
    markerNotes_.endCall();
}

void DeviceLog::Add5Min(const DateTime& InTime, double counter, LogPass* pass)
{
    if (!tableAccepted_)
        return;
    const DateTime start = InTime.dayStart().addHours(InTime.hour()).addMinutes(InTime.minute() / 5 * 5);
    hold(AverageRow{now(), false, start, start.addMinutes(5), counter}, pass);
}

void DeviceLog::Add1HourS(const DateTime& InTime, double counter, LogPass* pass)
{
    if (!tableAccepted_)
        return;
    const DateTime start = InTime.dayStart().addHours(InTime.hour());
    hold(AverageRow{now(), true, start, start.addHours(1), counter}, pass);
}

int DeviceLog::writeRowCall(FailureNotes& notes, const QString& table, const DateTime& rowTime, quint64 id,
                            LogPass* pass, const std::function<void(Database&, int*)>& write)
{
    int failure = 0;
    {
        CallPass call(pass);
        try {
            // The pass may make the write again after a rollback or a purge, when this call is over. A
            // step that met the lock or found no room fails the write, so that the pass makes room for
            // it or the row is held; the step has logged it already.
            call->write(rowTime, [write, table](Database& db) {
                int saved = 0;
                write(db, &saved);
                if (rowWaitsAfter(saved))
                    throw LvError(saved, QStringLiteral("%1: row held").arg(table));
            }, settle(id));
        } catch (const LvError& e) {
            failure = e.number();
            if (!e.detail().endsWith(QLatin1String(": row held")))
                notes.attempt(table, "open database", [&] { throw; });
        }
    }
    notes.endCall();
    return rowWaitsAfter(failure) ? failure : 0;
}

int DeviceLog::addAverage(FailureNotes& notes, const AverageRow& row, quint64 id, LogPass* pass)
{
    const QString targetTable = row.hourly ? Data1::hourTable(table_) : Data1::fiveMinuteTable(table_);
    return writeRowCall(notes, targetTable, row.start, id, pass, [this, &notes, targetTable, row](Database& db, int* failure) {
        writeAverage(notes, db, targetTable, row.start, row.end, row.counter, failure);
    });
}

void DeviceLog::writeAverage(FailureNotes& notes, Database& db, const QString& targetTable, const DateTime& start,
                             const DateTime& end, double counter, int* failure)
{
    // Each step that fails is passed over; the steps that need what it would have made are left out, so
    // one failure gives one log line.
    Recordset target;
    Recordset averages;
    const bool targetOpen = notes.attempt(targetTable, "open table", [&] {
        target = db.OpenRecordset(QStringLiteral("select * from ") + targetTable);
    }, failure);
    // A failed average query (the raw table missing) still leaves a row with its time and counter.
    const bool averaged = notes.attempt(table_, "average", [&] {
        averages = db.OpenRecordset(averageQuery(table_, start, end));
    });
    if (targetOpen && notes.attempt(targetTable, "add row", [&] { target.AddNew(); })) {
        notes.attempt(targetTable, "set time", [&] { target.Fields(0).setValue(start.toDbText()); });
        if (averaged) {
            for (int c = 1; c <= 10; ++c)
                notes.attempt(targetTable, "set average",
                              [&] { target.Fields(c).setValue(averages.Fields(c - 1).Value()); });
        }
        notes.attempt(targetTable, "set counter", [&] { target.Fields(11).setValue(toLong(counter)); });
        notes.attempt(targetTable, "save row", [&] { target.Update(); }, failure);
    }
    passOver([&] { averages.Close(); });
    passOver([&] { target.Close(); });
}

void DeviceLog::AddEvent(const DateTime& InTime, Integer InMachineMun, const QString& MachineName, Integer EventMun,
                         bool InType)
{
    const EventRow row{InTime, InMachineMun, MachineName, EventMun, InType};
    // Behind rows that wait for the database the event waits too: the logging timer's next tick writes
    // them in order. Events come from decoding, outside any logging pass: alone, the row is written over a
    // call of its own.
    if (HoldsRows())
        held_.push_back(Held{row, nextId_++});
    else
        hold(row, nullptr);
}

int DeviceLog::addEvent(const EventRow& row, quint64 id, LogPass* pass)
{
    return writeRowCall(eventNotes_, Data1::EventTable, row.time, id, pass,
                        [this, row](Database& db, int* failure) { writeEvent(db, row, failure); });
}

void DeviceLog::writeEvent(Database& db, const EventRow& row, int* failure)
{
    const QString& table = Data1::EventTable;
    Recordset rs;
    const bool tableOpen = eventNotes_.attempt(table, "open table", [&] {
        rs = db.OpenRecordset(QStringLiteral("select * from ") + Data1::EventTable);
    }, failure);
    if (tableOpen && eventNotes_.attempt(table, "add row", [&] { rs.AddNew(); })) {
        // A column that cannot take its value stays empty; the rest of the row is written.
        eventNotes_.attempt(table, "set time", [&] { rs.Fields(0).setValue(row.time.toDbText()); });
        eventNotes_.attempt(table, "set machine", [&] { rs.Fields(1).setValue(row.machineMun); });
        eventNotes_.attempt(table, "set name", [&] { rs.Fields(2).setValue(row.machineName); });
        eventNotes_.attempt(table, "set event", [&] { rs.Fields(3).setValue(row.eventMun); });
        eventNotes_.attempt(table, "set type", [&] { rs.Fields(4).setValue(row.raised); });
        eventNotes_.attempt(table, "save row", [&] { rs.Update(); }, failure);
    }
    passOver([&] { rs.Close(); });
}

void DeviceLog::TerminateMe()
{
    passOver([&] { raw_.Close(); });
    passOver([&] { db_.Close(); });
    raw_ = Recordset();
    db_ = Database();
}

} // namespace lv
