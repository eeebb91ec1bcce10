// The database layer at the sizes the logging reaches: one raw row in the open-write-close pattern of the
// one-second logging timer, a 5-minute average, and a one-day range read, each on a device table holding
// one day and one year of 5-second rows (17 280 and 6 307 200 rows), so the index's work can be compared.
#include "ColumnValue.h"
#include "Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kRowsPerDay = 17280;
const lv::DateTime kFirstDay(2024, 1, 1);

// A copy of the shipped Data1.mdb with device 00001 holding `days` days of 5-second raw rows. Built once
// per size and process: the rows go in through SQLite directly, in one transaction, in the stored form.
QString databaseWithDays(int days)
{
    static QTemporaryDir dir;
    static std::map<int, QString> built;
    if (auto it = built.find(days); it != built.end())
        return it->second;
    const QString path = dir.filePath(QStringLiteral("Data1-%1.mdb").arg(days));
    QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Data1.mdb"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        lv::Database db = lv::Database::OpenDatabase(path);
        for (const char* suffix : {"", "SpeedN", "SpeedH"}) {
            const QString t = QStringLiteral("00001") + QLatin1String(suffix);
            db.Execute(QStringLiteral("SELECT * Into [%1] From [base]").arg(t));
            db.Execute(QStringLiteral("CREATE INDEX MYINDEX on %1 (DateAndTime)").arg(t));
        }
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"00001\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (int64_t i = 0; i < int64_t(days) * kRowsPerDay; ++i) {
        const QByteArray time = lv::dao::storageText(kFirstDay.addSeconds(i * 5)).toUtf8();
        sqlite3_bind_text(insert, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        for (int c = 2; c <= 11; ++c)
            sqlite3_bind_double(insert, c, double(float(100.0 + double(i % 977) / 7.0)));
        sqlite3_bind_int64(insert, 12, i / 720);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    built[days] = path;
    return path;
}

// The middle day of the table.
lv::DateTime dayQueried(int days)
{
    return kFirstDay.addDays(days / 2);
}

// One raw row as AddToDataBase writes it: open, updatable set, new row, twelve fields, save, close. With
// `reader` 1 another connection keeps the file open meanwhile (as the trend viewer may), so closing does
// not checkpoint the WAL into the file each time; with 0 every close does, fsync included.
void LogRawRow(benchmark::State& state)
{
    const QString path = databaseWithDays(int(state.range(0)));
    lv::DateTime t = kFirstDay.addDays(state.range(0) + 1);
    lv::Database keep;
    if (state.range(1))
        keep = lv::Database::OpenDatabase(path);
    for (auto _ : state) {
        lv::Database db = lv::Database::OpenDatabase(path);
        lv::Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
        rs.AddNew();
        rs.Fields(0).setValue(t.toDbText());
        for (int c = 1; c <= 10; ++c)
            rs.Fields(c).setValue(231.5f);
        rs.Fields(11).setValue(123456.0);
        rs.Update();
        rs.Close();
        db.Close();
        t = t.addSeconds(5);
    }
    state.SetItemsProcessed(state.iterations());
}

// The 5-minute average of Add5Min, exact text, over a slot of 61 rows in the middle of the table.
void FiveMinuteAverage(benchmark::State& state)
{
    const int days = int(state.range(0));
    lv::Database db = lv::Database::OpenDatabase(databaseWithDays(days));
    const lv::DateTime s = dayQueried(days).addHours(12).addMinutes(5);
    const QString sql =
        QStringLiteral("SELECT  AVG(Output_power) , AVG(AC_output_current) , AVG(DC1_input_voltage) , "
                       "AVG(DC2_input_voltage) , AVG(DC1_input_current) , AVG(DC2_input_current) , AVG(Input_power1) , "
                       "AVG(Input_power2) , AVG(ZebeeActino1) , AVG(ZeBeeSurfaceTemperature1)  FROM 00001  Where "
                       "[DateAndTime]  Between #%1# And #%2#")
            .arg(s.toDbText(), s.addMinutes(5).toDbText());
    for (auto _ : state) {
        lv::Recordset rs = db.OpenRecordset(sql);
        benchmark::DoNotOptimize(rs.Fields(0).Value());
    }
}

// Every row of one day, read field by field, as the trend viewer's day line and the chart card read them.
void DayRangeRead(benchmark::State& state)
{
    const int days = int(state.range(0));
    lv::Database db = lv::Database::OpenDatabase(databaseWithDays(days));
    const QString day = dayQueried(days).toDbDateText();
    const QString sql = QStringLiteral("Select * From [00001] Where [DateAndTime] Between #%1 00:00:00# And #%1 23:59:59#")
                            .arg(day);
    int64_t rows = 0;
    for (auto _ : state) {
        lv::Recordset rs = db.OpenRecordset(sql);
        for (; !rs.Eof(); rs.MoveNext()) {
            benchmark::DoNotOptimize(rs.Fields(0).Value());
            benchmark::DoNotOptimize(rs.Fields(1).Value());
            ++rows;
        }
    }
    state.SetItemsProcessed(rows);
}

} // namespace

BENCHMARK(LogRawRow)
    ->ArgNames({"days", "reader"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({365, 0})
    ->Args({365, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FiveMinuteAverage)->ArgName("days")->Arg(1)->Arg(365)->Unit(benchmark::kMicrosecond);
BENCHMARK(DayRangeRead)->ArgName("days")->Arg(1)->Arg(365)->Unit(benchmark::kMillisecond);
