// The refresh's calls per kind of tab, recorded by fake displays: which display, in which order, with
// which arguments; failures of getters and displays; a refresh entered again while one runs.
#include "monitor/MonitorRefresh.h"
#include "monitor/tests/FakeDevice.h"

#include <gtest/gtest.h>
#include <functional>

namespace lv {
namespace {

using test::FakeDevice;

// One display call as it arrived. what holds the method and its plain arguments as text, such as
// "area.InData(5,100)"; the lists stay empty for a call that carries none, as the InitMachine
// calls do.
struct Call {
    QString what;
    QStringList TxtData;
    QList<Single> MunData;
    QList<bool> ErrorOut;
};

class RecordingDisplays : public MonitorDisplays {
public:
    std::vector<Call> calls;
    QStringList log;
    std::function<void()> during; // runs inside every InData call
    QString failOn;                // a call named here throws

    // The call is logged before failOn is checked, so a call that throws still appears in log and
    // calls. failOn matches as a prefix: "area" stops area calls whatever their arguments. during
    // runs last, while the refresh is still inside the call.
    void record(const QString& what, const QStringList& txt = {}, const QList<Single>& mun = {}, const QList<bool>& err = {})
    {
        log << what;
        calls.push_back({what, txt, mun, err});
        if (!failOn.isEmpty() && what.startsWith(failOn))
            throw LvError(InvalidCall, what);
        if (during && what.contains(QLatin1String("InData")))
            during();
    }
    void totalInitMachine(const QString& n, const QString& t1, const QString& t2, bool s) override
    {
        record(QStringLiteral("total.InitMachine(%1,%2,%3,%4)").arg(n, t1, t2).arg(s));
    }
    void totalInData(const QStringList& t, const QList<bool>& e, bool c) override
    {
        record(QStringLiteral("total.InData(%1)").arg(c), t, {}, e);
    }
    void singleInitMachine(const QString& n, const QString& t1, const QString& t2, bool s) override
    {
        record(QStringLiteral("single.InitMachine(%1,%2,%3,%4)").arg(n, t1, t2).arg(s));
    }
    void singleInData(const QStringList& t, const QList<bool>& e, bool c) override
    {
        record(QStringLiteral("single.InData(%1)").arg(c), t, {}, e);
    }
    void hybridInitMachine(const QString& n, Integer z) override
    {
        record(QStringLiteral("hybrid.InitMachine(%1,%2)").arg(n).arg(z));
    }
    void hybridInData(const QStringList& t, const QList<bool>& e, const QList<bool>& u, bool c) override
    {
        // Call has no list for the UPS flags, so only the number of set ones is kept, inside the
        // text.
        record(QStringLiteral("hybrid.InData(%1,ups %2)").arg(c).arg(u.count(true)), t, {}, e);
    }
    void areaInData(Integer i, const QList<Single>& m, const QStringList& t, Long l, const QList<bool>& e) override
    {
        record(QStringLiteral("area.InData(%1,%2)").arg(i).arg(l), t, m, e);
    }
};

class RefreshTest : public ::testing::Test {
protected:
    // Hands back the same object that the list holds, so a test can still change the device after
    // adding it, even between two ticks.
    std::shared_ptr<FakeDevice> add(const QString& name, Single number, Integer type = 0)
    {
        auto d = test::awkwardDevice(name, number);
        d->machineType = type;
        devices.push_back(d);
        return d;
    }
    RecordingDisplays displays;
    MonitorDeviceList devices;
    // The lambda reads devices at each call, so a test may fill, replace or clear the list after
    // the fixture is built. Members are constructed in declaration order, which is why displays
    // stands before refresh.
    MonitorRefresh refresh{displays, [this] { return devices; }, [] { return QStringLiteral("Plant total"); }};
};

TEST_F(RefreshTest, ArrayMapCallsEachDeviceInListOrderThenThePlantLine)
{
    add(QStringLiteral("A"), 5)->values[0] = 1.25;
    add(QStringLiteral("B"), 3)->values[0] = 2;
    auto c = add(QStringLiteral("C"), 5);
    c->values[0] = 0.5;
    c->flags[2] = true;
    ASSERT_TRUE(refresh.Tick(MonitorRefresh::kArrayMap));
    // Two devices share the number 5: the calls follow the list order, neither sorted nor merged
    // by number, and the plant line comes last under -1.
    EXPECT_EQ(displays.log, (QStringList{"area.InData(5,100)", "area.InData(3,100)", "area.InData(5,100)", "area.InData(-1,100)"}));
    // A device's call carries empty plant texts; the plant line the sums and the last device's values.
    EXPECT_EQ(displays.calls[1].TxtData[0], QLatin1String("2.00"));
    EXPECT_EQ(displays.calls[1].TxtData[46], QString());
    const Call& plant = displays.calls[3];
    // 1.25 + 2 + 0.5 = 3.75. Entry 47 sums entry 17 of the three devices: 3 * 123456.789 =
    // 370370.367, shown without decimals.
    EXPECT_EQ(plant.TxtData[46], QLatin1String("3.75"));
    EXPECT_EQ(plant.TxtData[47], QLatin1String("370370"));
    EXPECT_EQ(plant.TxtData[0], QLatin1String("0.50"));
    EXPECT_FLOAT_EQ(plant.MunData[0], 0.5f);
    // The sum is passed as text only; its number stays 0.
    EXPECT_EQ(plant.MunData[46], 0.0f);
    // C has flag 2 set, yet neither its own call nor the plant line carries an error flag.
    for (const Call& call : displays.calls)
        EXPECT_FALSE(call.ErrorOut.contains(true));
}

TEST_F(RefreshTest, PlantTabInitialisesThenFillsTheTotalBoard)
{
    add(QStringLiteral("A"), 1)->adjunct = 1;
    add(QStringLiteral("B"), 2);
    ASSERT_TRUE(refresh.Tick(MonitorRefresh::kPlantTotal));
    EXPECT_EQ(displays.log, (QStringList{"total.InitMachine(Plant total,,,1)", "total.InData(1)"}));
    EXPECT_EQ(displays.calls[1].TxtData[1], QLatin1String("1")); // average of 1.456 and 1.456
}

TEST_F(RefreshTest, DeviceTabShowsTheBoardOfItsMachineTypeAtEachRun)
{
    add(QStringLiteral("A"), 1);
    auto hybrid = add(QStringLiteral("H"), 2, 3);
    hybrid->adjunct = 2;
    hybrid->connected = false;
    hybrid->flags[19] = true;
    hybrid->ups[1] = true;
    // A selection of 0 or more is an index into the list: 1 is H, whose machine type 3 gets the
    // hybrid board, and 0 is A, whose type 0 gets the single board.
    ASSERT_TRUE(refresh.Tick(1));
    ASSERT_TRUE(refresh.Tick(0));
    // The type changes between two ticks, so H must move to the single board without any other
    // reset. Its adjunct of 2 reaches the hybrid board as a number but the single board as a plain
    // 1.
    hybrid->machineType = 1;
    ASSERT_TRUE(refresh.Tick(1));
    EXPECT_EQ(displays.log, (QStringList{"hybrid.InitMachine(H,2)", "hybrid.InData(0,ups 1)", "single.InitMachine(A,,,0)",
                                         "single.InData(1)", "single.InitMachine(H,,,1)", "single.InData(0)"}));
    EXPECT_TRUE(displays.calls[1].ErrorOut[19]);
    EXPECT_EQ(displays.calls[3].TxtData[46], QLatin1String("0.00"));
}

TEST_F(RefreshTest, DeviceNeverSetUpGivesZerosAndTheNextTickWorks)
{
    // No device configured: element 0 answers zeros and has no link to ask about.
    auto empty = std::make_shared<FakeDevice>();
    empty->failing = {QStringLiteral("GetIsConnect")};
    devices = {empty};
    for (Integer selected : {Integer(-1), Integer(-2), Integer(0), Integer(-1)})
        EXPECT_TRUE(refresh.Tick(selected));
    // The failing link getter counts as not connected, hence single.InData(0), and the tick still
    // succeeds. The total board gets 1 all the same. The repeated -1 shows that the earlier ticks
    // left nothing behind.
    EXPECT_EQ(displays.log, (QStringList{"area.InData(0,100)", "area.InData(-1,100)", "total.InitMachine(Plant total,,,0)",
                                         "total.InData(1)", "single.InitMachine(,,,0)", "single.InData(0)",
                                         "area.InData(0,100)", "area.InData(-1,100)"}));
    EXPECT_EQ(displays.calls[3].TxtData[4], QLatin1String("0.0"));

    // An empty list and an index beyond it call nothing and fail nothing.
    devices.clear();
    // Only log is emptied; calls keeps its eight entries, so their indexes no longer match from
    // here on.
    displays.log.clear();
    EXPECT_TRUE(refresh.Tick(4));
    EXPECT_TRUE(refresh.Tick(-2));
    // Both lines come from the plant tab, which is set up and filled even for an empty list; index
    // 4 adds nothing.
    EXPECT_EQ(displays.log, (QStringList{"total.InitMachine(Plant total,,,0)", "total.InData(1)"}));
}

TEST_F(RefreshTest, AFailingDisplayEndsThatRunOnly)
{
    add(QStringLiteral("A"), 1);
    add(QStringLiteral("B"), 2);
    displays.failOn = QStringLiteral("area");
    EXPECT_FALSE(refresh.Tick(-1));
    EXPECT_EQ(displays.log, QStringList{"area.InData(1,100)"});
    displays.failOn.clear();
    EXPECT_TRUE(refresh.Tick(-1));
    // One call from the failed run plus three from the full one: A, B and the plant line.
    EXPECT_EQ(displays.log.size(), 4);
}

TEST_F(RefreshTest, ARunThatIsUnderWayIsNotEnteredAgain)
{
    add(QStringLiteral("A"), 1);
    // Starts as true, so that the false expected below can only come from the inner Tick having
    // run and refused.
    bool inner = true;
    displays.during = [&] {
        displays.during = nullptr;
        inner = refresh.Tick(-2); // a message box inside a display lets the timer tick again
    };
    EXPECT_TRUE(refresh.Tick(-1));
    EXPECT_FALSE(inner);
    // No total call appears: the inner request for the plant tab is dropped, not queued, and the
    // outer run goes on to its plant line.
    EXPECT_EQ(displays.log, (QStringList{"area.InData(1,100)", "area.InData(-1,100)"}));
    EXPECT_FALSE(refresh.running());
}

} // namespace
} // namespace lv
