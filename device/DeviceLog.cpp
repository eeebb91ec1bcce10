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

// One raw row through an updatable recordset of the raw table, as every writer of the file adds rows.
void insertRawRow(Database& db, const QString& table, const DateTime& time, const DeviceValues& values)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
    rs.AddNew();
    rs.Fields(0).setValue(time.toDbText());
    const std::array<double, 10> columns = rawColumns(values);
    for (int c = 1; c <= 10; ++c)
        rs.Fields(c).setValue(columns[size_t(c - 1)]);
    rs.Fields(11).setValue(toLong(values.Total_power));
    rs.Update();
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

void LogPass::finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (db_.isOpen() && db_.InTransaction()) {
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
            if (kept_)
                kept_->close();
        }
    }
    written_.clear();
    whenFull_.clear();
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
    // A purge that could not be made (it met a lock, or the disk), or that a full disk at the end of the
    // previous pass calls for, is made before the next row.
    if (purgeDue_)
        purgeForRoom(pass);
    keptRows_.push_back(RawRow{now(), values});
    writeKeptRows(pass);
}

void DeviceLog::RetryRawRow(LogPass* pass)
{
    if (!keptRows_.empty())
        writeKeptRows(pass);
}

void DeviceLog::writeKeptRows(LogPass* pass)
{
    const DateTime oldestKept = now().addMinutes(-kLockBoundMinutes);
    int dropped = 0;
    for (; !keptRows_.empty() && keptRows_.front().time < oldestKept; ++dropped)
        keptRows_.pop_front();
    if (dropped > 0 && !lockLossLogged_) {
        lockLossLogged_ = true;
        qWarning().noquote() << QStringLiteral("AddToDataBase %1: Data1.mdb locked by another program for more than %2 "
                                               "minutes: raw rows older than that are lost")
                                    .arg(table_).arg(kLockBoundMinutes);
    }
    // Oldest first; a row that meets the lock stops the rest, which keep their order behind it.
    while (!keptRows_.empty()) {
        if (writeRawRow(keptRows_.front(), pass) == DatabaseLocked)
            return;
        keptRows_.pop_front();
    }
    lockLossLogged_ = false;
}

int DeviceLog::writeRawRow(const RawRow& row, LogPass* pass)
{
    int failure = 0;
    // One step: the first failure ends the call.
    if (pass) {
        rawNotes_.attempt(table_, "write row", [&] {
            // A commit that finds the disk full loses the row like a full insert, and purges before the next.
            pass->write([table = table_, row](Database& db) { insertRawRow(db, table, row.time, row.values); },
                                      [this] { purgeDue_ = true; });
        }, &failure);
    } else {
        // Outside a pass a failed call keeps its handles (the marker row writes into them).
        rawNotes_.attempt(table_, "write row", [&] {
            db_ = Database::OpenDatabase(Data1::path());
            raw_ = db_.OpenRecordset(QStringLiteral("select * from ") + table_);
            raw_.AddNew();
            raw_.Fields(0).setValue(row.time.toDbText());
            const std::array<double, 10> columns = rawColumns(row.values);
            for (int c = 1; c <= 10; ++c)
                raw_.Fields(c).setValue(columns[size_t(c - 1)]);
            raw_.Fields(11).setValue(toLong(row.values.Total_power));
            raw_.Update();
            raw_.Close();
            db_.Close();
        }, &failure);
    }
    rawNotes_.endCall();
    if (failure == 0)
        rowSincePurge_ = true;
    // Only the raw table is purged: it is the one that grows without bound.
    if (failure == DatabaseFull)
        purgeForRoom(pass);
    return failure;
}

void DeviceLog::purgeForRoom(LogPass* pass)
{
    // Days are deleted while each makes room towards the reserve of free space. A purge that gained none,
    // or after which the reserve was met and rows still found the disk full (other files have taken it,
    // and not even the journal can grow), would only lose more history: the older days are kept and rows
    // are lost until there is room. Purging starts again once a row has been written.
    if (!rowSincePurge_ && !purgeMayHelpAgain_) {
        purgeDue_ = false;
        // A purge that found nothing to delete has said so already.
        if (purgeDeleted_)
            purgeNotes_.note(table_, "database still full after deleting the oldest day, and deleting more would not "
                                     "make room: older days are kept and raw rows are lost until there is room");
        purgeNotes_.endCall();
        return;
    }
    CallDatabase call(pass);
    int64_t before = 0;
    int64_t after = 0;
    passOver([&] { before = call.get().RoomShortfall(); });
    DelOldestDay(pass);
    if (purgeDue_)
        return; // the purge failed: it is made again before the next row
    passOver([&] { after = call.get().RoomShortfall(); });
    rowSincePurge_ = false;
    purgeMayHelpAgain_ = purgeDeleted_ && after > 0 && after < before;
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

void DeviceLog::DelOldestDay(LogPass* pass)
{
    purgeDue_ = false;
    const DateTime oldest = GetOldestTime(table_, pass);
    purgeDeleted_ = oldest != NoOldestTime();
    if (purgeDeleted_)
        DelDayData(oldest, table_, pass);
    else if (!purgeDue_)
        purgeNotes_.note(table_, "database full and no raw row to delete: raw rows are lost");
    purgeNotes_.endCall();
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

void DeviceLog::DelDayData(const DateTime& day, const QString& table, LogPass* pass)
{
    const QString date = day.toDbDateText();
    CallDatabase call(pass);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE [%2]  Between #").arg(table, Data1::TimeColumn) + date
                        + QStringLiteral("  00:00:00# And #") + date + QStringLiteral(" 23:59:59#");
    if (!purgeNotes_.attempt(table, "delete day", [&] { call.write([sql](Database& db) { db.Execute(sql); }); }))
        purgeDue_ = true;
}

void DeviceLog::Add5Min(const DateTime& InTime, double counter, LogPass* pass)
{
    const DateTime start = InTime.dayStart().addHours(InTime.hour()).addMinutes(InTime.minute() / 5 * 5);
    addAverage(fiveMinuteNotes_, Data1::fiveMinuteTable(table_), start, start.addMinutes(5), counter, pass);
}

void DeviceLog::Add1HourS(const DateTime& InTime, double counter, LogPass* pass)
{
    const DateTime start = InTime.dayStart().addHours(InTime.hour());
    addAverage(hourlyNotes_, Data1::hourTable(table_), start, start.addHours(1), counter, pass);
}

void DeviceLog::addAverage(FailureNotes& notes, const QString& targetTable, const DateTime& start, const DateTime& end,
                           double counter, LogPass* pass)
{
    if (!tableAccepted_)
        return;
    CallDatabase call(pass);
    notes.attempt(targetTable, "open database", [&] {
        call.write([this, &notes, targetTable, start, end, counter](Database& db) {
            writeAverage(notes, db, targetTable, start, end, counter);
        });
    });
    notes.endCall();
}

void DeviceLog::writeAverage(FailureNotes& notes, Database& db, const QString& targetTable, const DateTime& start,
                             const DateTime& end, double counter)
{
    // Each step that fails is passed over; the steps that need what it would have made are left out, so
    // one failure gives one log line.
    Recordset target;
    Recordset averages;
    const bool targetOpen = notes.attempt(targetTable, "open table", [&] {
        target = db.OpenRecordset(QStringLiteral("select * from ") + targetTable);
    });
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
        notes.attempt(targetTable, "save row", [&] { target.Update(); });
    }
    passOver([&] { averages.Close(); });
    passOver([&] { target.Close(); });
}

void DeviceLog::AddEvent(const DateTime& InTime, Integer InMachineMun, const QString& MachineName, Integer EventMun,
                         bool InType)
{
    const QString& table = Data1::EventTable;
    // Events come from decoding, outside any logging pass: the call has a connection of its own.
    CallDatabase call(nullptr);
    eventNotes_.attempt(table, "open database", [&] {
        call.write([=, this](Database& db) { writeEvent(db, InTime, InMachineMun, MachineName, EventMun, InType); });
    });
    eventNotes_.endCall();
}

void DeviceLog::writeEvent(Database& db, const DateTime& InTime, Integer InMachineMun, const QString& MachineName,
                           Integer EventMun, bool InType)
{
    const QString& table = Data1::EventTable;
    Recordset rs;
    const bool tableOpen = eventNotes_.attempt(table, "open table", [&] {
        rs = db.OpenRecordset(QStringLiteral("select * from ") + Data1::EventTable);
    });
    if (tableOpen && eventNotes_.attempt(table, "add row", [&] { rs.AddNew(); })) {
        // A column that cannot take its value stays empty; the rest of the row is written.
        eventNotes_.attempt(table, "set time", [&] { rs.Fields(0).setValue(InTime.toDbText()); });
        eventNotes_.attempt(table, "set machine", [&] { rs.Fields(1).setValue(InMachineMun); });
        eventNotes_.attempt(table, "set name", [&] { rs.Fields(2).setValue(MachineName); });
        eventNotes_.attempt(table, "set event", [&] { rs.Fields(3).setValue(EventMun); });
        eventNotes_.attempt(table, "set type", [&] { rs.Fields(4).setValue(InType); });
        eventNotes_.attempt(table, "save row", [&] { rs.Update(); });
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
