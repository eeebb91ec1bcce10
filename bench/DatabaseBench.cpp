// The database layer at the sizes the logging reaches: one raw row in the open-write-close pattern of the
// one-second logging timer, a 5-minute average, and a one-day range read, each on a device table holding
// one day and one year of 5-second rows (17 280 and 6 307 200 rows), so the index's work can be compared.
#include "platform/dao/Database.h"
#include "bench/HistoryDatabase.h"

#include <benchmark/benchmark.h>

namespace {

const lv::DateTime kFirstDay = lv::bench::historyStart();

// Data1.mdb with device 00001 holding `days` days of 5-second raw rows.
QString databaseWithDays(int days)
{
    return lv::bench::historyFolder(1, days) + QStringLiteral("/database/Data1.mdb");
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
