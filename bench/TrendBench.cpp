// The trend viewer's heavy steps: reading a year of hourly rows of 32 devices into the bar grid (the month
// view: 372 bars; the year view: 60 bars over five years; either reads each device's table once), and one
// full 3D frame at 1200 x 700. Goals: under 200 ms to load, under 16 ms per frame.
#include "platform/ProgramFolder.h"
#include "platform/gui/PictureBox.h"
#include "trends/Animate.h"
#include "trends/BarData.h"
#include "trends/Engine.h"
#include "trends/LineData.h"
#include "trends/SceneDrawing.h"
#include "trends/gallery/SampleHistory.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace lv;
using namespace lv::trend;

constexpr int kDevices = 32;

// A window stand-in: a scroll bar that takes every value, the drawing into a picture of 1200 x 700.
class BenchHost : public TrendHost {
public:
    explicit BenchHost(TrendState& s) : s_(s) { back.resize(1200, 700); }
    Long ValueLeft() const override { return valueLeft; }
    void WriteValueLeft(Long v) override { valueLeft = v; }
    void SetValue(Long max, Long width) override
    {
        if (valueLeft + width > max && max - width > 0)
            valueLeft = max - width;
    }
    void MoveToValue(Long v) override
    {
        valueLeft = v;
        s_.ScrollOffset = Single(v);
        s_.FrontRow = Integer(std::min<int>(v / 50, int(s_.Bars.size()) - 1));
        CalGuide(s_, v);
        CalCamera3D(s_);
        DrawScene();
    }
    void DrawScene() override { trend::DrawScene(s_, back, valueLeft); }
    void DrawBrowseMap() override {}
    void SetAnimationTimer(bool) override {}
    void TurnEnded(bool) override {}
    void DatabaseOpened(const QString&, const QString&) override {}

    Long valueLeft = 0;
    PictureBox back;

private:
    TrendState& s_;
};

// The program folder with a year of hourly rows (all 24 hours) of 32 devices, made once.
const QString& yearFolder()
{
    static QTemporaryDir dir;
    static const bool staged = [] {
        SampleHistory h;
        h.devices = kDevices;
        h.today = QDate(2024, 12, 31);
        h.rawDay = false;
        h.fiveMinute = false;
        h.allHours = true;
        return stageSampleHistory(dir.path(), QStringLiteral(LV_SHIPPED_DATABASES), h);
    }();
    static const QString path = staged ? dir.path() : QString();
    return path;
}

void plant(TrendState& s)
{
    s.Machines.clear();
    for (int n = 1; n <= kDevices; ++n)
        s.Machines.push_back({sampleTable(n), QStringLiteral("VR1020"), QString()});
    s.MachineIndex = -1;
    s.SelYear = 2024;
    s.SelMonth = 6;
    s.SelDay = 17;
}

void loadBars(benchmark::State& state, const char* kind)
{
    if (yearFolder().isEmpty()) {
        state.SkipWithError("cannot stage the history");
        return;
    }
    ProgramFolder::setPath(yearFolder());
    TrendState s;
    plant(s);
    BenchHost host(s);
    for (auto _ : state) {
        BarDataIn(s, host, QLatin1String(kind));
        benchmark::DoNotOptimize(s.Bars.data());
    }
    state.counters["bars"] = double(s.Bars.size() * s.Bars[0].Values.size());
}

void BM_LoadMonthViewOfAYear(benchmark::State& state) { loadBars(state, "M"); }
BENCHMARK(BM_LoadMonthViewOfAYear)->Unit(benchmark::kMillisecond);

void BM_LoadYearView(benchmark::State& state) { loadBars(state, "Y"); }
BENCHMARK(BM_LoadYearView)->Unit(benchmark::kMillisecond);

// One 3D frame of the month view (six rows of 31 bars in front of the floor) at 1200 x 700.
void BM_Frame3D(benchmark::State& state)
{
    if (yearFolder().isEmpty()) {
        state.SkipWithError("cannot stage the history");
        return;
    }
    ProgramFolder::setPath(yearFolder());
    TrendState s;
    plant(s);
    BenchHost host(s);
    BarDataIn(s, host, QStringLiteral("M"));
    s.BackWidth = 1200;
    s.BackHeight = 700;
    SetCamera(s, 0, 100, 800, 0, 0, 0, 2400, 600, 350);
    s.ViewMode = 3;
    s.ViewPitch = 14.8f;
    s.ViewYaw = 45.2f;
    host.valueLeft = 6 * 50 - 20;
    s.ScrollOffset = Single(host.valueLeft);
    CalGuide(s, host.valueLeft);
    CalCamera3D(s);
    for (auto _ : state) {
        host.DrawScene();
        benchmark::DoNotOptimize(host.back.image().constBits());
    }
}
BENCHMARK(BM_Frame3D)->Unit(benchmark::kMillisecond);

// One tick of the camera animation with a year of hourly lines of one device loaded (ten series): a tick of
// the turn to 2D, which draws the 3D scene from the moving camera, and the closing tick, which draws the
// whole year as lines.
void animationSetUp(TrendState& s, BenchHost& host)
{
    ProgramFolder::setPath(yearFolder());
    plant(s);
    s.MachineIndex = 0;
    for (int k = 0; k < kLoadedSeries; ++k)
        s.SeriesTicked[size_t(k)] = true;
    BarDataIn(s, host, QStringLiteral("Y"));
    s.BackWidth = 1200;
    s.BackHeight = 700;
    SetCamera(s, 0, 100, 800, 0, 0, 0, 2400, 600, 350);
    s.ViewMode = 3;
    s.ViewPitch = 27.2f;
    s.ViewYaw = 45.4f;
    host.valueLeft = 4 * 50 + 30;
    s.ScrollOffset = Single(host.valueLeft);
    CalGuide(s, host.valueLeft);
    CalCamera3D(s);
    s.SelYear = 2024;
    DataInLine(s, host);
}

void BM_AnimationTickTurning(benchmark::State& state)
{
    if (yearFolder().isEmpty()) {
        state.SkipWithError("cannot stage the history");
        return;
    }
    TrendState s;
    BenchHost host(s);
    animationSetUp(s, host);
    StartAnimation(s, host, 0);
    for (int tick = 0; tick < 25; ++tick)
        AnimateStep(s, host);
    // Halfway through the first phase; every iteration repeats the same tick.
    const CameraState camera = s.Camera;
    const Point3D lookAt = s.LookAt;
    const Integer count = s.AnimCount;
    for (auto _ : state) {
        s.Camera = camera;
        s.LookAt = lookAt;
        s.AnimCount = count;
        s.AnimState = 1;
        AnimateStep(s, host);
    }
}
BENCHMARK(BM_AnimationTickTurning)->Unit(benchmark::kMillisecond);

void BM_AnimationTickInto2D(benchmark::State& state)
{
    if (yearFolder().isEmpty()) {
        state.SkipWithError("cannot stage the history");
        return;
    }
    TrendState s;
    BenchHost host(s);
    animationSetUp(s, host);
    StartAnimation(s, host, 0);
    for (int tick = 0; tick < 81; ++tick)
        AnimateStep(s, host);
    for (auto _ : state) {
        s.AnimState = 3;
        AnimateStep(s, host);
    }
    state.counters["step"] = s.PointStep;
}
BENCHMARK(BM_AnimationTickInto2D)->Unit(benchmark::kMillisecond);

} // namespace
