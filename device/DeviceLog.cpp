// DeviceLog: the statements and rows of a device's logging in Data1.mdb. Statements name the device's
// tables without brackets, as every reader of the file does; the name passed the identifier check at
// CreateDeviceTables, and the database layer quotes it on its way to SQLite.
#include "device/DeviceLog.h"

#include "platform/Clock.h"
#include "platform/LvError.h"
#include "shared/Data1Tables.h"

#include <QDebug>
#include <QFile>
#include <array>
#include <memory>
#include <variant>
#include <sys/stat.h>
#include <sys/statvfs.h>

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

// The connection of one logging call: the pass's it was handed, or else one of the call's own that closes
// with the call. Writes go through the pass's transaction when there is a pass.
class CallDatabase {
public:
    explicit CallDatabase(LogPass* pass) : pass_(pass) {}
    ~CallDatabase()
    {
        if (!pass_)
            passOver([&] { own_.Close(); });
    }
    CallDatabase(const CallDatabase&) = delete;
    CallDatabase& operator=(const CallDatabase&) = delete;

    LogPass* pass() const { return pass_; }
    Database& get()
    {
        if (pass_)
            return pass_->database();
        if (!own_.isOpen())
            own_ = Database::OpenDatabase(Data1::path());
        return own_;
    }
    void write(const std::function<void(Database&)>& work)
    {
        if (pass_)
            pass_->write(work);
        else
            work(get());
    }

private:
    LogPass* pass_;
    Database own_;
};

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
    if (db_.isOpen() && exists && path == path_ && info.st_dev == device_ && info.st_ino == inode_) {
        // The journal keeps its disk space between passes. On a disk that is short of room the pass
        // gets it back first, so that the rows, not the journal, decide when a day has to be purged.
        struct stat journal {};
        struct statvfs disk {};
        if (::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &journal) == 0 && journal.st_size > 0
            && ::statvfs(QFile::encodeName(path).constData(), &disk) == 0
            && qint64(disk.f_bavail) * qint64(disk.f_frsize)
                   < Database::freeSpaceReserveOn(qint64(disk.f_blocks) * qint64(disk.f_frsize)) + qint64(journal.st_size))
            emptyJournal();
        return db_;
    }
    // Rows written into a file that is gone or replaced would reach no reader: the file now at the path
    // is opened (a missing one fails here, and again at each pass until it is back). The journal the old
    // file leaves beside the new one is emptied first.
    emptyJournal();
    close();
    Database db = Database::OpenDatabase(path);
    db.setStatementCache(kStatementCache);
    db.setSyncEveryCommit();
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

void LogConnection::close()
{
    passOver([&] { db_.Close(); });
    db_ = Database();
    path_.clear();
    tables_.reset();
}

LogPass::LogPass(LogConnection* kept) : kept_(kept) {}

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
            db_ = kept_ ? kept_->database() : Database::OpenDatabase(Data1::path());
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
        // A lock held elsewhere is not waited for again by every device of the pass.
        if (e.number() == DatabaseLocked)
            beginFailure_ = e;
        throw;
    }
}

void LogPass::write(const std::function<void(Database&)>& work, const std::function<void()>& whenFull)
{
    begin();
    try {
        work(db_);
    } catch (const LvError& e) {
        metFull_ = metFull_ || e.number() == DatabaseFull;
        writeAgainAfterRollback();
        throw;
    } catch (...) {
        writeAgainAfterRollback();
        throw;
    }
    if (!db_.InTransaction()) {
        // A write that ended the transaction on its own part (it should not) leaves nothing to repeat.
        written_.clear();
        return;
    }
    written_.push_back(work);
    if (whenFull)
        whenFull_.push_back(whenFull);
}

void LogPass::writeAgainAfterRollback()
{
    // The engine may end the whole transaction after a failed write (a full disk, for one): the writes
    // before this one are made again, each passed over if it fails now.
    if (db_.InTransaction() || written_.empty())
        return;
    // Tables made earlier in the pass are made again or not: the list is read anew.
    tableList().reset();
    const auto earlier = written_;
    written_.clear();
    passOver([&] {
        begin();
        for (const auto& again : earlier)
            if (passOver([&] { again(db_); }))
                written_.push_back(again);
    });
}

void LogPass::commit()
{
    if (!db_.isOpen() || !db_.InTransaction())
        return;
    try {
        db_.CommitTrans();
        g_commitLog.clear();
    } catch (const std::exception& e) {
        g_commitLog.report(QStringLiteral("LogPass: commit of %1 writes failed, they are lost: %2")
                               .arg(written_.size())
                               .arg(QString::fromStdString(e.what())));
        passOver([&] { db_.Rollback(); });
        const auto* error = dynamic_cast<const LvError*>(&e);
        if (error && error->number() == DatabaseFull) {
            metFull_ = true;
            for (const auto& tell : whenFull_)
                passOver(tell);
        }
        // The next pass starts on a fresh connection with the table list read anew.
        if (kept_) {
            kept_->close();
            db_ = Database();
        }
    }
    written_.clear();
    whenFull_.clear();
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
        else if (metFull_)
            kept_->emptyJournal();
    } else {
        passOver([&] { db_.Close(); });
    }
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
    CallDatabase call(pass);
    QStringList existing;
    // A database that cannot be opened or listed counts as holding the tables: nothing is created. In a
    // pass the list is read once for all devices.
    if (tableNotes_.attempt(table_, "list tables", [&] {
            if (call.pass())
                call.pass()->hasTable(TableName);
            else
                existing = call.get().TableDefs();
        })) {
        // Each missing table is made on its own, so a device whose tables were left half made heals itself.
        // The database matches table names without regard to case, and so does this look-up.
        const auto exists = [&](const QString& table) {
            return call.pass() ? call.pass()->hasTable(table) : existing.contains(table, Qt::CaseInsensitive);
        };
        for (const QString& table : Data1::deviceTables(TableName)) {
            if (exists(table))
                continue;
            if (tableNotes_.attempt(table, "copy base", [&] {
                    call.write([table](Database& db) {
                        db.Execute(Data1::copyTemplateStatement(table));
                    });
                    if (call.pass())
                        call.pass()->tableMade(table);
                }))
                tableNotes_.attempt(table, "create index", [&] {
                    call.write([table](Database& db) {
                        db.Execute(Data1::timeIndexStatement(table));
                    });
                });
        }
    }
    tableNotes_.endCall();
}

void DeviceLog::AddToDataBase(const DeviceValues& values, LogPass* pass)
{
    if (!tableAccepted_)
        return;
    held_.push_back(RawRow{now(), values});
    writeHeldRows(pass);
}

void DeviceLog::RetryRawRow(LogPass* pass)
{
    if (!held_.empty())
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

void DeviceLog::writeHeldRows(LogPass* pass)
{
    // A purge that could not be made (it met a lock), or that a full disk at the commit of the previous
    // pass calls for, is made before the rows.
    if (purgeDue_)
        DelOldestDay(pass);
    const DateTime oldestKept = now().addMinutes(-kLockBoundMinutes);
    const bool dropping = droppedToLock_.count > 0;
    for (; !held_.empty() && timeOf(held_.front()) < oldestKept; held_.pop_front())
        droppedToLock_.add(timeOf(held_.front()));
    if (!dropping && droppedToLock_.count > 0)
        qWarning().noquote() << QStringLiteral("Logging %1: Data1.mdb locked by another program for more than %2 minutes: "
                                               "rows older than that are dropped, from the row of %3 on")
                                    .arg(table_).arg(kLockBoundMinutes).arg(droppedToLock_.first.toDbText());
    // Oldest first; a row that meets the lock stops the rest, which keep their order behind it.
    while (!held_.empty()) {
        if (writeHeld(held_.front(), pass) == DatabaseLocked)
            return;
        held_.pop_front();
    }
    if (droppedToLock_.count > 0) {
        qWarning().noquote() << QStringLiteral("Logging %1: Data1.mdb was locked by another program for more than %2 "
                                               "minutes: %3 were lost")
                                    .arg(table_).arg(kLockBoundMinutes).arg(droppedToLock_.text());
        droppedToLock_ = DroppedRows{};
    }
}

void DeviceLog::DropHeldRows(const QString& why)
{
    if (held_.empty() && droppedToLock_.count == 0)
        return;
    for (const HeldRow& row : held_)
        droppedToLock_.add(timeOf(row));
    held_.clear();
    qWarning().noquote() << QStringLiteral("Logging %1: %2: %3 waiting for Data1.mdb are lost")
                                .arg(table_, why, droppedToLock_.text());
    droppedToLock_ = DroppedRows{};
}

int DeviceLog::writeHeld(const HeldRow& row, LogPass* pass)
{
    if (const auto* raw = std::get_if<RawRow>(&row))
        return writeRawRow(*raw, pass);
    if (const auto* average = std::get_if<AverageRow>(&row))
        return addAverage(average->hourly ? hourlyNotes_ : fiveMinuteNotes_, *average, pass);
    return addEvent(std::get<EventRow>(row), pass);
}

int DeviceLog::writeRawRow(const RawRow& row, LogPass* pass)
{
    keepReserve(row.time, pass);
    int failure = insertRaw(row, pass);
    // The engine found the database full: the oldest day is purged, and the row tried once more.
    if (failure == DatabaseFull && DelOldestDay(pass))
        failure = insertRaw(row, pass);
    return failure;
}

int DeviceLog::insertRaw(const RawRow& row, LogPass* pass)
{
    int failure = 0;
    // One step: the first failure ends the call.
    if (pass) {
        rawNotes_.attempt(table_, "write row", [&] {
            // A commit that finds the disk full loses the row, and purges before the next.
            pass->write([table = table_, row](Database& db) { insertRawRow(db, table, row.time, row.values); },
                        [this] { purgeDue_ = true; });
        }, &failure);
    } else {
        // Outside a pass a failed call keeps its handles (the marker row writes into them).
        rawNotes_.attempt(table_, "write row", [&] {
            db_ = Database::OpenDatabase(Data1::path());
            raw_ = db_.OpenRecordset(QStringLiteral("select * from ") + table_);
            addRawRow(raw_, row.time, row.values);
            raw_.Close();
            db_.Close();
        }, &failure);
    }
    rawNotes_.endCall();
    return failure;
}

void DeviceLog::keepReserve(const DateTime& rowTime, LogPass* pass)
{
    // The file does not grow into the reserve of free space while a day before the row's own can be
    // purged: the oldest goes, one day at a time, once the rows have used up the pages the last purge
    // freed. With no such day left, rows go into the reserve until the engine finds the disk full.
    CallDatabase call(pass);
    int64_t shortfall = 0;
    if (!passOver([&] { shortfall = call.get().RoomShortfall(); }) || shortfall <= 0)
        return;
    for (int day = 0; day < 366 && shortfall > 0; ++day) {
        if (!DelOldestDay(pass, rowTime.dayStart()))
            return;
        int64_t after = 0;
        if (!passOver([&] { after = call.get().RoomShortfall(); }) || after >= shortfall)
            return;
        shortfall = after;
    }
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

bool DeviceLog::DelOldestDay(LogPass* pass, std::optional<DateTime> before)
{
    purgeDue_ = false;
    const DateTime oldest = GetOldestTime(table_, pass);
    bool deleted = false;
    if (oldest == NoOldestTime()) {
        if (!purgeDue_ && !before)
            purgeNotes_.note(table_, "database full and no raw row to delete: raw rows are lost");
    } else if (!before || oldest < *before) {
        if (const int parts = DelDayData(oldest, table_, pass); parts > 0) {
            deleted = true;
            qWarning().noquote() << QStringLiteral("DelOldestDay %1: %2: deleted the raw rows of %3%4")
                                        .arg(table_,
                                             QLatin1String(before ? "free space below the reserve" : "database full"),
                                             oldest.toDbDateText(),
                                             parts > 1 ? QStringLiteral(" in %1 parts").arg(parts) : QString());
        }
    }
    purgeNotes_.endCall();
    return deleted;
}

DateTime DeviceLog::GetOldestTime(const QString& table, LogPass* pass)
{
    DateTime oldest = NoOldestTime();
    CallDatabase call(pass);
    if (!purgeNotes_.attempt(table, "oldest time", [&] {
        Recordset rs = call.get().OpenRecordset(QStringLiteral("SELECT  MIN(%1) FROM %2").arg(Data1::TimeColumn, table));
        if (rs.RecordCount() >= 1) {
            rs.MoveFirst();
            // A table without rows has an empty minimum: no oldest time.
            if (!rs.Fields(0).IsNull())
                oldest = rs.Fields(0).DateValue();
        }
        rs.Close();
    }))
        purgeDue_ = true;
    return oldest;
}

int DeviceLog::DelDayData(const DateTime& day, const QString& table, LogPass* pass)
{
    CallDatabase call(pass);
    int parts = 0;
    if (!purgeNotes_.attempt(table, "delete day", [&] {
            // Off the pass's transaction: its rows so far go in first, and the journal is emptied, so the
            // delete has the whole free space for its own journal.
            Database& db = pass ? pass->commitSoFar() : call.get();
            db.emptyJournal();
            const DateTime start = day.dayStart();
            deleteSpan(db, table, start, start.addSeconds(86399), &parts);
        }))
        purgeDue_ = true;
    return purgeDue_ ? 0 : parts;
}

void DeviceLog::deleteSpan(Database& db, const QString& table, const DateTime& from, const DateTime& to, int* parts)
{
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
        db.emptyJournal();
        // What the free space cannot journal at once goes in two halves.
        if (e.number() != DatabaseFull || to.seconds() - from.seconds() < 2)
            throw;
        const DateTime middle = from.addSeconds((to.seconds() - from.seconds()) / 2);
        deleteSpan(db, table, from, middle, parts);
        deleteSpan(db, table, middle.addSeconds(1), to, parts);
        return;
    }
    db.emptyJournal();
    ++*parts;
}

void DeviceLog::Add5Min(const DateTime& InTime, double counter, LogPass* pass)
{
    if (!tableAccepted_)
        return;
    const DateTime start = InTime.dayStart().addHours(InTime.hour()).addMinutes(InTime.minute() / 5 * 5);
    held_.push_back(AverageRow{now(), false, start, start.addMinutes(5), counter});
    writeHeldRows(pass);
}

void DeviceLog::Add1HourS(const DateTime& InTime, double counter, LogPass* pass)
{
    if (!tableAccepted_)
        return;
    const DateTime start = InTime.dayStart().addHours(InTime.hour());
    held_.push_back(AverageRow{now(), true, start, start.addHours(1), counter});
    writeHeldRows(pass);
}

int DeviceLog::writeRowCall(FailureNotes& notes, const QString& table, LogPass* pass,
                            const std::function<void(Database&, int*)>& write)
{
    CallDatabase call(pass);
    int failure = 0;
    // The pass may make the write again after a rollback, when this call is over.
    const auto saved = std::make_shared<int>(0);
    notes.attempt(table, "open database", [&] {
        call.write([write, saved](Database& db) { write(db, saved.get()); });
    }, &failure);
    notes.endCall();
    return failure == DatabaseLocked || *saved == DatabaseLocked ? DatabaseLocked : 0;
}

int DeviceLog::addAverage(FailureNotes& notes, const AverageRow& row, LogPass* pass)
{
    const QString targetTable = row.hourly ? Data1::hourTable(table_) : Data1::fiveMinuteTable(table_);
    return writeRowCall(notes, targetTable, pass, [this, &notes, targetTable, row](Database& db, int* failure) {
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
    // Behind rows that wait for the lock the event waits too: the logging timer's next tick writes them in
    // order. Events come from decoding, outside any logging pass: the call has a connection of its own.
    if (held_.empty() && addEvent(row, nullptr) != DatabaseLocked)
        return;
    held_.push_back(row);
}

int DeviceLog::addEvent(const EventRow& row, LogPass* pass)
{
    return writeRowCall(eventNotes_, Data1::EventTable, pass,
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
