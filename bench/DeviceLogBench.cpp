// The logging of the one-second timer, through Machine as the timer calls it: one AddToDataBase on a raw
// table holding a month or a year of 5-second rows; a save-period tick that logs 32 or 100 devices one
// after the other, each row over a connection of its own; the same tick as the timer makes it, one
// logging pass over one connection and one transaction, for 32 and 1 000 devices, also with the 5-minute
// and hourly averages of every device, over a connection of the pass's own and over the one the timer
// keeps open; beside them the plain SQLite loop that opens and closes the file
// for each row, as the reference of that pattern's cost; and Add5Min and Add1HourS averaging the slot that
// just ended at the end of a month's and a year's history. Each device holds the values of a full ASCII
// reply.
#include "bench/AsciiReply.h"
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/dao/Database.h"
#include "bench/HistoryDatabase.h"
#include "device/DeviceLog.h"
#include "device/Machine.h"
#include "platform/ProgramFolder.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

using lv::bench::historyFolder;
using lv::bench::historyStart;

// Devices 1..count of the program folder, set up and answered once, with the clock right after the
// history. Init finds the tables in place.
struct Plant {
    Plant(const QString& folder, int count, int days) : clock(historyStart().addDays(days))
    {
        lv::ProgramFolder::setPath(folder);
        lv::Clock::setInstance(&clock);
        for (int n = 1; n <= count; ++n) {
            auto& m = *machines.emplace_back(std::make_unique<lv::Machine>());
            m.Init(lv::bench::deviceTable(n), lv::Integer(n), QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"),
                   QStringLiteral("W58A"));
            m.PotocalToData(lv::bench::asciiReply(n), 0, 0, -1);
        }
    }
    ~Plant()
    {
        lv::Clock::setInstance(nullptr);
        lv::ProgramFolder::setPath({});
    }
    lv::ManualClock clock;
    std::vector<std::unique_ptr<lv::Machine>> machines;
};

// One raw row of one device; `reader` 1 keeps another connection open meanwhile (a trend viewer or web
// page), so the logging call's close does not checkpoint the write-ahead log into the file every time.
void AddToDataBase(benchmark::State& state)
{
    const int days = int(state.range(0));
    const QString folder = historyFolder(1, days);
    Plant plant(folder, 1, days);
    lv::Database keep;
    if (state.range(1))
        keep = lv::Database::OpenDatabase(folder + QStringLiteral("/database/Data1.mdb"));
    for (auto _ : state) {
        plant.machines[0]->AddToDataBase();
        plant.clock.advanceSeconds(5);
    }
    state.SetItemsProcessed(state.iterations());
}

// One save-period tick: every device of a plant of that size logs its raw row, one after the other (each
// raw table holding a day).
void LoggingTick(benchmark::State& state)
{
    const int devices = int(state.range(0));
    const QString folder = historyFolder(devices, 1);
    Plant plant(folder, devices, 1);
    lv::Database keep;
    if (state.range(1))
        keep = lv::Database::OpenDatabase(folder + QStringLiteral("/database/Data1.mdb"));
    for (auto _ : state) {
        for (const auto& m : plant.machines)
            m->AddToDataBase();
        plant.clock.advanceSeconds(5);
    }
    state.SetItemsProcessed(state.iterations() * devices);
}

// One save-period tick as the logging timer makes it: one pass, every device's raw row in it. `days` of
// history in each raw table (0 for the 1 000-device plant, whose day would take gigabytes). `kept` 1 runs
// the passes over the connection the logging timer keeps open from pass to pass; 0 opens and closes one
// for each pass.
// The logging timer's kept connection, opened as at start-up (the devices' tables are made over it), so the
// passes measured are those that follow; nullptr for passes that open a connection of their own.
lv::LogConnection* openedAtStartUp(bool keep, lv::LogConnection& data1)
{
    if (!keep)
        return nullptr;
    lv::LogPass startUp(&data1);
    startUp.hasTable(QStringLiteral("base"));
    return &data1;
}

void LoggingPass(benchmark::State& state)
{
    const int devices = int(state.range(0));
    const int days = int(state.range(1));
    const QString folder = historyFolder(devices, days);
    Plant plant(folder, devices, days);
    lv::Database keep;
    if (state.range(2))
        keep = lv::Database::OpenDatabase(folder + QStringLiteral("/database/Data1.mdb"));
    lv::LogConnection data1;
    lv::LogConnection* kept = openedAtStartUp(state.range(3) != 0, data1);
    for (auto _ : state) {
        lv::LogPass pass(kept);
        for (const auto& m : plant.machines)
            m->AddToDataBase(&pass);
        pass.finish();
        plant.clock.advanceSeconds(5);
    }
    state.SetItemsProcessed(state.iterations() * devices);
}

// The tick at a full hour: the raw rows, then every device's 5-minute and hourly average, in one pass.
void LoggingPassWithAverages(benchmark::State& state)
{
    const int devices = int(state.range(0));
    const QString folder = historyFolder(devices, 1);
    Plant plant(folder, devices, 1);
    const lv::DateTime fiveMinutesAgo = plant.clock.now().addMinutes(-5);
    const lv::DateTime hourAgo = plant.clock.now().addHours(-1);
    lv::LogConnection data1;
    lv::LogConnection* kept = openedAtStartUp(state.range(1) != 0, data1);
    for (auto _ : state) {
        lv::LogPass pass(kept);
        for (const auto& m : plant.machines)
            m->AddToDataBase(&pass);
        for (const auto& m : plant.machines)
            m->Add5Min(fiveMinutesAgo, &pass);
        for (const auto& m : plant.machines)
            m->Add1HourS(hourAgo, &pass);
        pass.finish();
    }
    state.SetItemsProcessed(state.iterations() * devices);
}

// The reference: a plain SQLite program with the pragmas of the database layer that opens the file,
// inserts one raw row and closes it again, for each row (the table holding a day).
void PlainSqliteOpenClosePerRow(benchmark::State& state)
{
    const QByteArray path = (historyFolder(32, 1) + QStringLiteral("/database/Data1.mdb")).toUtf8();
    lv::DateTime t = historyStart().addDays(2);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 250);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-8000", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO \"00001\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        const QByteArray time = t.toDbText().toUtf8();
        sqlite3_bind_text(insert, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        for (int c = 2; c <= 11; ++c)
            sqlite3_bind_double(insert, c, 231.5);
        sqlite3_bind_int64(insert, 12, 123456);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        t = t.addSeconds(5);
    }
    state.SetItemsProcessed(state.iterations());
}

// The average of the slot that ended last (the history's last 5 minutes, or last hour), as the timer
// passes the previous pass's time; each call appends its row to the 5-minute (hourly) table.
void Add5Min(benchmark::State& state)
{
    const int days = int(state.range(0));
    Plant plant(historyFolder(1, days), 1, days);
    const lv::DateTime previousPass = plant.clock.now().addMinutes(-5);
    for (auto _ : state)
        plant.machines[0]->Add5Min(previousPass);
}

void Add1HourS(benchmark::State& state)
{
    const int days = int(state.range(0));
    Plant plant(historyFolder(1, days), 1, days);
    const lv::DateTime previousPass = plant.clock.now().addHours(-1);
    for (auto _ : state)
        plant.machines[0]->Add1HourS(previousPass);
}

} // namespace

BENCHMARK(AddToDataBase)
    ->ArgNames({"days", "reader"})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({365, 0})
    ->Args({365, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LoggingTick)
    ->ArgNames({"devices", "reader"})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoggingPass)
    ->ArgNames({"devices", "days", "reader", "kept"})
    ->Args({32, 1, 0, 0})
    ->Args({32, 1, 1, 0})
    ->Args({32, 1, 0, 1})
    ->Args({1000, 0, 0, 0})
    ->Args({1000, 0, 1, 0})
    ->Args({1000, 0, 0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoggingPassWithAverages)
    ->ArgNames({"devices", "kept"})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqliteOpenClosePerRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(Add5Min)->ArgName("days")->Arg(30)->Arg(365)->Unit(benchmark::kMicrosecond);
BENCHMARK(Add1HourS)->ArgName("days")->Arg(30)->Arg(365)->Unit(benchmark::kMicrosecond);
