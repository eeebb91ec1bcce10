// Start-up of the main program with a plant of 1 000 devices (ASCII inverters on one serial line): the
// whole start-up of the main window, Config.qcf read, every device set up. `tables` 0 starts on the shipped
// Data1.mdb, so every device's three tables and their indexes are made; 1 starts again on the database the
// first start left, the tables in place. The program folder is made afresh outside the timing.
#include "platform/ProgramFolder.h"
#include "service/Main.h"
#include "shared/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace lv;

namespace {

void writePlant(const QString& folder, int devices)
{
    ConfigFile config;
    config.Interval = 1000;
    config.TimeSpend = 5;
    for (int n = 0; n < devices; ++n) {
        DeviceLine line;
        line.TableName = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
        line.Number = Integer(n % 99 + 1);
        line.Model = QStringLiteral("W58A");
        line.HumanName = QStringLiteral("Ascii %1").arg(n);
        line.UPSNum = -1;
        config.Devices.push_back(line);
    }
    config.SerialLinks = {{1, QStringLiteral("9600,n,8,1")}};
    QFile file(folder + QStringLiteral("/Config.qcf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(configText(config).toUtf8()) < 0)
        qFatal("cannot write Config.qcf");
    QDir(folder).mkpath(QStringLiteral("database"));
    QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Data1.mdb"), folder + QStringLiteral("/database/Data1.mdb"));
    QFile::setPermissions(folder + QStringLiteral("/database/Data1.mdb"), QFile::ReadOwner | QFile::WriteOwner);
}

void StartUp(benchmark::State& state)
{
    const int devices = int(state.range(0));
    const bool tablesInPlace = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        ProgramFolder::setPath(folder->path());
        writePlant(folder->path(), devices);
        if (tablesInPlace) {
            Main first;
            first.startUp(QString());
        }
        state.ResumeTiming();
        {
            Main window;
            if (!window.startUp(QString()))
                state.SkipWithError("start-up ended early");
            state.PauseTiming();
        }
        ProgramFolder::setPath({});
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * devices);
}
BENCHMARK(StartUp)
    ->ArgNames({"devices", "tables"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
