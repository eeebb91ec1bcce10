// One refresh of the monitor window's array-map tab over 32 devices, each with its panel of the default
// layout: the work of the one-second tick, which must stay far below the poll loop's interval.
#include "monitor/Form1.h"
#include "monitor/tests/FakeDevice.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "shared/Language.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Answers the window from a list filled once in the constructor and not changed by the benchmark,
// so each tick is given the same 32 devices to show.
class PlantHost : public lv::MonitorHost {
public:
    explicit PlantHost(int count)
    {
        for (int i = 0; i < count; ++i)
            list.push_back(lv::test::awkwardDevice(QStringLiteral("Inverter %1").arg(i + 1), lv::Single(i + 1)));
    }
    lv::MonitorDeviceList devices() const override { return list; }
    lv::Integer MachineMax() const override { return lv::Integer(list.size()); }
    QString ProgramName() const override { return QStringLiteral("Lumivolta"); }
    QString edition() const override { return QStringLiteral("Quintar"); }
    void CloseProgram_Click() override {}
    lv::MonitorDeviceList list;
};

void BM_MapRefresh32(benchmark::State& state)
{
    // Declared first and so destroyed last: the folder is still there while the window and its
    // host are torn down.
    QTemporaryDir home;
    lv::ProgramFolder::setPath(home.path());
    lv::language().LangText[342] = QStringLiteral("Plant total");
    PlantHost host(32);
    // The layout goes into the program folder before the window is constructed, and it is built
    // from the same list the window will be given.
    lv::WriteTextFile(home.path() + QStringLiteral("/panel.qcf"),
                      lv::Form1::defaultLayout(host.list, host.MachineMax(), QStringLiteral("Plant total")));
    lv::Form1 window(host);
    window.resize(1920, 1080);
    window.selectTab(window.tabBar().model().TabCount() - 1);
    // An index of -1 stands for the map tab. After `SkipWithError` the timed loop makes no pass,
    // but the clean-up below it still runs.
    if (window.SelectedMachineIndex() != -1)
        state.SkipWithError("the map tab is not selected");
    for (auto _ : state)
        window.Timer1_Timer();
    window.UnloadME();
    lv::ProgramFolder::setPath({});
}
BENCHMARK(BM_MapRefresh32)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while `QApplication` is constructed, so this must come first.
    // The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lv::Messages::setMode(lv::Messages::Mode::Headless);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
