// DeviceLog: the statements and rows of a device's logging in Data1.mdb. Statements name the device's
// tables without brackets, as every reader of the file does; the name passed the identifier check at
// CreateDeviceTables, and the database layer quotes it on its way to SQLite.
#include "device/DeviceLog.h"

#include "platform/Clock.h"
#include "platform/LvError.h"
#include "platform/ProgramFolder.h"

#include <QDebug>
#include <array>

namespace lv {

namespace {

const QString kFiveMinuteSuffix = QStringLiteral("SpeedN");
const QString kHourlySuffix = QStringLiteral("SpeedH");

// The averaged columns 1 to 10 of the device tables, in column order.
const std::array<const char*, 10> kAveragedColumns = {
    "Output_power", "AC_output_current", "DC1_input_voltage", "DC2_input_voltage", "DC1_input_current",
    "DC2_input_current", "Input_power1", "Input_power2", "ZebeeActino1", "ZeBeeSurfaceTemperature1"};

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
    QString sql = QStringLiteral("SELECT ");
    for (size_t i = 0; i + 1 < kAveragedColumns.size(); ++i)
        sql += QStringLiteral(" AVG(%1) ,").arg(QLatin1String(kAveragedColumns[i]));
    sql += QStringLiteral(" AVG(%1) ").arg(QLatin1String(kAveragedColumns.back()));
    return sql + QStringLiteral(" FROM ") + table + QStringLiteral("  Where [DateAndTime]  Between #")
        + start.toDbText() + QStringLiteral("# And #") + end.toDbText() + QLatin1Char('#');
}

} // namespace

DeviceLog::~DeviceLog()
{
    TerminateMe();
}

QString DeviceLog::databasePath()
{
    return ProgramFolder::file(QStringLiteral("\\database\\Data1.mdb"));
}

void DeviceLog::CreateDeviceTables(const QString& TableName)
{
    table_ = TableName;
    // The name reaches SQL and file readers as T, T"SpeedN" and T"SpeedH": all three must be identifiers.
    tableAccepted_ = isValidIdentifier(TableName) && isValidIdentifier(TableName + kFiveMinuteSuffix);
    if (!tableAccepted_) {
        qWarning().noquote() << QStringLiteral("CreateDeviceTables: device table name \"%1\" refused (letters, digits "
                                               "and underscore, at most 58 characters); the device logs no rows")
                                    .arg(TableName);
        return;
    }
    Database db;
    QStringList existing;
    // A database that cannot be opened or listed counts as holding the tables: nothing is created.
    if (tableNotes_.attempt(table_, "list tables", [&] {
            db = Database::OpenDatabase(databasePath());
            existing = db.TableDefs();
        })) {
        // Each missing table is made on its own, so a device whose tables were left half made heals itself.
        // The database matches table names without regard to case, and so does this look-up.
        for (const QString& suffix : {QString(), kFiveMinuteSuffix, kHourlySuffix}) {
            const QString table = TableName + suffix;
            if (existing.contains(table, Qt::CaseInsensitive))
                continue;
            if (tableNotes_.attempt(table, "copy base",
                                    [&] { db.Execute(QStringLiteral("SELECT * Into [%1] From [base]").arg(table)); }))
                tableNotes_.attempt(table, "create index", [&] {
                    db.Execute(QStringLiteral("CREATE INDEX MYINDEX on %1 (DateAndTime)").arg(table));
                });
        }
    }
    passOver([&] { db.Close(); });
    tableNotes_.endCall();
}

bool DeviceLog::AddToDataBase(const DeviceValues& values)
{
    if (!tableAccepted_)
        return false;
    int failure = 0;
    // One step: the first failure ends the call and loses its row.
    const bool written = rawNotes_.attempt(table_, "write row", [&] {
        db_ = Database::OpenDatabase(databasePath());
        raw_ = db_.OpenRecordset(QStringLiteral("select * from ") + table_);
        raw_.AddNew();
        raw_.Fields(0).setValue(now().toDbText());
        const std::array<double, 10> columns = rawColumns(values);
        for (int c = 1; c <= 10; ++c)
            raw_.Fields(c).setValue(columns[size_t(c - 1)]);
        raw_.Fields(11).setValue(toLong(values.Total_power));
        raw_.Update();
        raw_.Close();
        db_.Close();
    }, &failure);
    rawNotes_.endCall();
    // Only the raw table is purged: it is the one that grows without bound.
    if (failure == DatabaseFull)
        DelOldestDay();
    return written;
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

void DeviceLog::DelOldestDay()
{
    const DateTime oldest = GetOldestTime(table_);
    if (oldest != NoOldestTime())
        DelDayData(oldest, table_);
    else
        purgeNotes_.note(table_, "database full and no raw row to delete: raw rows are lost");
    purgeNotes_.endCall();
}

DateTime DeviceLog::GetOldestTime(const QString& table)
{
    DateTime oldest = NoOldestTime();
    purgeNotes_.attempt(table, "oldest time", [&] {
        Database db = Database::OpenDatabase(databasePath());
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT  MIN(DateAndTime) FROM ") + table);
        if (rs.RecordCount() >= 1) {
            rs.MoveFirst();
            // A table without rows has an empty minimum: no oldest time.
            if (!rs.Fields(0).IsNull())
                oldest = rs.Fields(0).DateValue();
        }
        rs.Close();
        db.Close();
    });
    return oldest;
}

void DeviceLog::DelDayData(const DateTime& day, const QString& table)
{
    const QString date = day.toDbDateText();
    purgeNotes_.attempt(table, "delete day", [&] {
        Database db = Database::OpenDatabase(databasePath());
        db.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE [DateAndTime]  Between #") + date
                   + QStringLiteral("  00:00:00# And #") + date + QStringLiteral(" 23:59:59#"));
        db.Close();
    });
}

void DeviceLog::Add5Min(const DateTime& InTime, double counter)
{
    const DateTime start = InTime.dayStart().addHours(InTime.hour()).addMinutes(InTime.minute() / 5 * 5);
    addAverage(fiveMinuteNotes_, kFiveMinuteSuffix, start, start.addMinutes(5), counter);
}

void DeviceLog::Add1HourS(const DateTime& InTime, double counter)
{
    const DateTime start = InTime.dayStart().addHours(InTime.hour());
    addAverage(hourlyNotes_, kHourlySuffix, start, start.addHours(1), counter);
}

void DeviceLog::addAverage(FailureNotes& notes, const QString& suffix, const DateTime& start, const DateTime& end,
                           double counter)
{
    if (!tableAccepted_)
        return;
    // Each step that fails is passed over; the steps that need what it would have made are left out, so
    // one failure gives one log line.
    Database db;
    Recordset target;
    Recordset averages;
    const QString targetTable = table_ + suffix;
    const bool opened =
        notes.attempt(targetTable, "open database", [&] { db = Database::OpenDatabase(databasePath()); });
    const bool targetOpen = opened && notes.attempt(targetTable, "open table", [&] {
        target = db.OpenRecordset(QStringLiteral("select * from ") + targetTable);
    });
    // A failed average query (the raw table missing) still leaves a row with its time and counter.
    const bool averaged = opened && notes.attempt(table_, "average", [&] {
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
    passOver([&] { db.Close(); });
    notes.endCall();
}

void DeviceLog::AddEvent(const DateTime& InTime, Integer InMachineMun, const QString& MachineName, Integer EventMun,
                         bool InType)
{
    const QString table = QStringLiteral("Event");
    Database db;
    Recordset rs;
    const bool opened =
        eventNotes_.attempt(table, "open database", [&] { db = Database::OpenDatabase(databasePath()); });
    const bool tableOpen = opened && eventNotes_.attempt(table, "open table", [&] {
        rs = db.OpenRecordset(QStringLiteral("select * from Event"));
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
    passOver([&] { db.Close(); });
    eventNotes_.endCall();
}

void DeviceLog::TerminateMe()
{
    passOver([&] { raw_.Close(); });
    passOver([&] { db_.Close(); });
    raw_ = Recordset();
    db_ = Database();
}

} // namespace lv
