// The logging of the one-second timer, through Machine as the timer calls it: one AddToDataBase on a raw
// table holding a month or a year of 5-second rows; a save-period tick that logs 32 or 100 devices one
// after the other; and Add5Min and Add1HourS averaging the slot that just ended at the end of a month's
// and a year's history. Each device holds the values of a full ASCII reply.
#include "bench/AsciiReply.h"
#include "platform/Clock.h"
#include "platform/dao/Database.h"
#include "bench/HistoryDatabase.h"
#include "device/Machine.h"
#include "platform/ProgramFolder.h"

#include <benchmark/benchmark.h>
#include <memory>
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
BENCHMARK(Add5Min)->ArgName("days")->Arg(30)->Arg(365)->Unit(benchmark::kMicrosecond);
BENCHMARK(Add1HourS)->ArgName("days")->Arg(30)->Arg(365)->Unit(benchmark::kMicrosecond);
