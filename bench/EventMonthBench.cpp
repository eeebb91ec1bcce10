// The event log's month load: one month of 10 000 event rows in Data1.mdb (between two other months of
// as many rows), read into the 31 day records with their icon marks. Goal: under 50 ms a load.
#include "events/EventMonth.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Copies the shipped database into a temporary folder, adds three months of events directly
// through SQLite and times EventMonth loading the middle one. The program folder must point at the
// copy before the first load, because EventMonth is given only a year and a month, not a path.
constexpr int kRowsPerMonth = 10000;

// Writes `kRowsPerMonth` rows into each of February, March and April 2024, spread over the days.
bool seed(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // One transaction spares a commit for each of the 30,000 rows.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Event (DateANDTime, MachineMun, MachineName, EventMun, Type) VALUES (?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int month = 2; month <= 4; ++month) {
        for (int i = 0; i < kRowsPerMonth; ++i) {
            // Days stop at 28 so that the same pattern is valid in February; days 29 to 31 get no
            // rows from here.
            const int day = 1 + i % 28;
            // The time moves on one second after each round of 28 days. The last row, i = 9999,
            // falls on day 4 with second 357, which is 00:05:57.
            const int second = i / 28;
            const QByteArray time = QStringLiteral("2024-%1-%2 %3:%4:%5")
                                        .arg(month, 2, 10, QLatin1Char('0'))
                                        .arg(day, 2, 10, QLatin1Char('0'))
                                        .arg(second / 3600 % 24, 2, 10, QLatin1Char('0'))
                                        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                                        .arg(second % 60, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            sqlite3_bind_text(insert, 1, time.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, i % 32);
            // The literal lives as long as the program, so SQLite need not copy it, unlike the
            // time text, which is rebuilt for each row.
            sqlite3_bind_text(insert, 3, "Roof east", -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, i % 64);
            sqlite3_bind_int(insert, 5, i % 2);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void LoadMonthOf10000Events(benchmark::State& state)
{
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("database")));
    const QString path = folder.filePath(QStringLiteral("database/Data1.mdb"));
    // The order matters: seed runs only after a successful copy, since sqlite3_open would
    // otherwise create an empty file.
    if (!QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Data1.mdb"), path) || !seed(path)) {
        state.SkipWithError("no database");
        return;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    lv::ProgramFolder::setPath(folder.path());
    lv::EventMonth month;
    month.ShownYear = 2024;
    month.ShownMonth = 3;
    for (auto _ : state) {
        if (!month.reloadmon()) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("load failed");
            break;
        }
    }
    // Counted once from the last load, then multiplied by the iterations for the item rate.
    int rows = 0;
    for (int d = 0; d < 31; ++d)
        rows += month.day(d).Count;
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * rows);
    // The path is process-wide and the temporary folder goes away on return, so it must not stay
    // set.
    lv::ProgramFolder::setPath({});
}
BENCHMARK(LoadMonthOf10000Events)->Unit(benchmark::kMillisecond);

} // namespace
