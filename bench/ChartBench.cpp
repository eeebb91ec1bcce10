// The chart card: loading a full day of 5-second raw rows (17,280) into four lines, and one full redraw of
// a chart whose plot is 500 pixels wide. Goals: under 50 ms and under 5 ms.
#include "bench/HistoryDatabase.h"

#include "cards/chart/OscillographObj.h"
#include "platform/ProgramFolder.h"

#include <benchmark/benchmark.h>

namespace {

using lv::DateTime;
using lv::OscillographObj;

const DateTime kDayStart = lv::bench::historyStart();
const DateTime kDayEnd = kDayStart.addSeconds(86399);

void initDay(OscillographObj& chart, lv::Single width)
{
    chart.InitObj(kDayStart, kDayEnd, 5, {0, 11, 12, 20}, {500, 500, 500, 500}, QStringLiteral("D"), width,
                  lv::bench::deviceTable(1));
}

void LoadDayOfRows(benchmark::State& state)
{
    lv::ProgramFolder::setPath(lv::bench::historyFolder(1, 1));
    OscillographObj chart;
    for (auto _ : state)
        initDay(chart, 300); // one full redraw comes with it; RedrawAt500 measures that alone
    state.counters["slots"] = double(chart.slotCount());
    state.counters["samples"] = double(chart.sample(0, 1000));
}
BENCHMARK(LoadDayOfRows)->Unit(benchmark::kMillisecond);

void RedrawAt500(benchmark::State& state)
{
    lv::ProgramFolder::setPath(lv::bench::historyFolder(1, 1));
    OscillographObj chart;
    initDay(chart, 500 + 2 * OscillographObj::kPlotLeft);
    for (auto _ : state)
        chart.AllRenew();
    state.counters["plot_width"] = chart.plotWidth();
}
BENCHMARK(RedrawAt500)->Unit(benchmark::kMillisecond);

} // namespace
