// The CSV export of a year of hourly rows of 32 devices (8760 rows each, 280,320 in all), text and file
// (goal: under 2 s).
#include "bench/HistoryDatabase.h"
#include "monitor/CsvExport.h"
#include "platform/dao/ColumnValue.h"
#include "platform/dao/Database.h"
#include "shared/Tools.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Times the whole export and, separately, its queries alone, so the cost of building and writing
// the text shows as the difference. Both benchmarks get their database from yearDatabase(), whose
// first call fills the hourly tables directly through SQLite. That call stands ahead of the timed
// loops, so the seeding is not measured.
constexpr int kDevices = 32;
constexpr int kHours = 365 * 24;

// The history folder's hourly tables filled with a year of rows from its first day on.
QString yearOfHourlyRows()
{
    // Zero days makes historyFolder insert no raw rows; only the hourly tables are filled here.
    const QString folder = lv::bench::historyFolder(kDevices, 0);
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder + QStringLiteral("/database/Data1.mdb")).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // One transaction for all devices; otherwise each of the 280,320 inserts would commit on its
    // own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int n = 1; n <= kDevices; ++n) {
        sqlite3_stmt* insert = nullptr;
        const QByteArray sql =
            QStringLiteral("INSERT INTO \"%1SpeedH\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(lv::bench::deviceTable(n)).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
        for (int i = 0; i < kHours; ++i) {
            const QByteArray time = lv::dao::storageText(lv::bench::historyStart().addSeconds(int64_t(i) * 3600)).toUtf8();
            sqlite3_bind_text(insert, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
            // Going through float leaves single-precision values in the double columns. They
            // repeat every 977 rows: i = 7 gives 101.0, i = 977 gives 100.0 again.
            for (int c = 2; c <= 11; ++c)
                sqlite3_bind_double(insert, c, double(float(100.0 + double(i % 977) / 7.0)));
            // The last column only rises, as a counter does: i = 100 gives 1437.0.
            sqlite3_bind_double(insert, 12, 1000.0 + i * 4.37);
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder + QStringLiteral("/database/Data1.mdb");
}

// Page faults of the process so far: where they are dear (virtual machines), they weigh on the export.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

const QString& yearDatabase()
{
    // The static runs the seeding once per process. A second run would get the same folder back
    // from historyFolder and insert the year again.
    static const QString database = yearOfHourlyRows();
    return database;
}

void BM_CsvExportYear(benchmark::State& state)
{
    const QString& database = yearDatabase();
    std::vector<lv::CsvDevice> devices;
    for (int n = 1; n <= kDevices; ++n)
        devices.push_back({lv::bench::deviceTable(n), QStringLiteral("Inverter %1").arg(n)});
    lv::LangTextArray texts;
    for (QString& text : texts)
        text = QStringLiteral("Text");
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("year.csv"));
    const QDate first = lv::bench::historyStart().toQDateTime().date();
    qsizetype size = 0;
    (void)database;
    // Read after the setup, so the counter below covers the loop alone, averaged per iteration.
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        // Both dates are inclusive days of the data: 2024 is a leap year, so 364 days after
        // January 1 is December 30, the day of row 8759.
        QByteArray text = lv::csvExportText(database, devices, first, first.addDays(364), texts);
        // Taken before the move on the next line gives the text away.
        size = text.size();
        lv::WriteTextFileUtf8(target, std::move(text));
    }
    state.counters["faults"] = double(minorFaults() - faultsBefore) / double(state.iterations());
    state.counters["rows"] = double(kDevices) * kHours;
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_CsvExportYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// The database's part alone: the 32 queries, each read to its last row.
void BM_CsvExportYearRowsOnly(benchmark::State& state)
{
    const QString& database = yearDatabase();
    const QDate first = lv::bench::historyStart().toQDateTime().date();
    for (auto _ : state) {
        for (int n = 1; n <= kDevices; ++n) {
            // Each device gets a fresh connection, so the opening is part of the measured time.
            lv::Database db = lv::Database::OpenDatabase(database);
            lv::Recordset rows = db.OpenRecordset(lv::csvQuery(lv::bench::deviceTable(n), first, first.addDays(364)));
            rows.MoveLast();
            benchmark::DoNotOptimize(rows.RecordCount());
        }
    }
}
BENCHMARK(BM_CsvExportYearRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
