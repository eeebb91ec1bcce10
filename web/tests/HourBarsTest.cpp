// The hourly energy bars against a small Data1.mdb: hourly rows of a past day, devices added together, and
// today's running hour from the raw samples.
#include "web/HourBars.h"

#include "platform/Clock.h"
#include "web/tests/WebTestSupport.h"

namespace lv {
namespace {

// The tests write hourly rows and raw samples for two devices, then compare all 24 bars at once,
// so a value in a wrong hour fails as well as a missing one.
class HourBarsTest : public test::WebTest {
protected:
    HourBarsTest()
    {
        // The order of adding sets the index that bars() takes: 0 is Inv1 and 1 is Inv2.
        plant.addDevice(QStringLiteral("Inv1"), QStringLiteral("A"));
        plant.addDevice(QStringLiteral("Inv2"), QStringLiteral("B"));
        Database db = data1();
        test::ensureDeviceTables(db, QStringLiteral("Inv1"));
        test::ensureDeviceTables(db, QStringLiteral("Inv2"));
    }

    // Hourly rows go to the device's "SpeedH" table, whereas raw() writes to the table named after
    // the device itself.
    void hourly(const char* table, const char* time, double value)
    {
        Database db = data1();
        test::addRow(db, QString::fromUtf8(table) + QStringLiteral("SpeedH"), QString::fromUtf8(time), value);
    }
    void raw(const char* table, const char* time, double value)
    {
        Database db = data1();
        test::addRow(db, QString::fromUtf8(table), QString::fromUtf8(time), value);
    }
    std::array<double, 24> bars(Integer machine, Integer year, Integer month, Integer day)
    {
        std::array<double, 24> HourBars;
        HourBars.fill(99); // every call starts from zero
        BuildHourBars(plant, HourBars, machine, year, month, day);
        return HourBars;
    }
    // The expected bars: the given hours, zero elsewhere. The comparison is exact, so test values
    // should be ones a double holds exactly, such as 2.25.
    static std::array<double, 24> only(std::initializer_list<std::pair<int, double>> hours)
    {
        std::array<double, 24> expected{};
        for (const auto& [h, v] : hours)
            expected[size_t(h)] = v;
        return expected;
    }
};

TEST_F(HourBarsTest, PastDayOfOneDeviceFromItsHourlyRows)
{
    hourly("Inv1", "2010/8/5 08:00:00", 1.5);
    hourly("Inv1", "2010/8/5 09:00:00", 2.25);
    hourly("Inv1", "2010/8/6 08:00:00", 9);
    // One second before the day begins, so it must not appear in hour 23.
    hourly("Inv1", "2010/8/4 23:59:59", 9);
    hourly("Inv2", "2010/8/5 10:00:00", 9);
    EXPECT_EQ(bars(0, 2010, 8, 5), only({{8, 1.5}, {9, 2.25}}));
    EXPECT_EQ(bars(0, 2010, 8, 7), only({}));
}

TEST_F(HourBarsTest, RowsArePlacedByTheirHourAlone)
{
    hourly("Inv1", "2010/8/5 08:00:00", 1.5);
    hourly("Inv1", "2010/8/5 08:30:00", 4);
    hourly("Inv2", "2010/8/5 08:00:00", 0.5);
    EXPECT_EQ(bars(0, 2010, 8, 5), only({{8, 4}})) << "one device: a later row of the hour replaces the earlier";
    // For all devices the same rows give 1.5 + 4 + 0.5 = 6.
    EXPECT_EQ(bars(-1, 2010, 8, 5), only({{8, 6}})) << "all devices: every row adds";
}

TEST_F(HourBarsTest, AllDevicesAddUp)
{
    hourly("Inv1", "2010/8/5 08:00:00", 1.5);
    hourly("Inv2", "2010/8/5 08:00:00", 0.5);
    hourly("Inv2", "2010/8/5 17:00:00", 3);
    EXPECT_EQ(bars(-1, 2010, 8, 5), only({{8, 2}, {17, 3}}));
}

TEST_F(HourBarsTest, TodaysRunningHourComesFromTheDevicesOwnRawSamples)
{
    const InstalledManualClock clock(DateTime(2024, 3, 5, 14, 20, 0));
    // The factor for the raw samples: their sum times 60 / 3600 is the running hour's energy. Inv1
    // has 600 + 1200 = 1800, giving 30; Inv2 has 3600, giving 60.
    plant.timeSpend = 60;
    hourly("Inv1", "2024/3/5 13:00:00", 5);
    hourly("Inv1", "2024/3/5 14:00:00", 7);
    raw("Inv1", "2024/3/5 14:05:00", 600);
    raw("Inv1", "2024/3/5 14:06:00", 1200);
    // Belongs to the hour before; the large value would show at once if it were summed into hour
    // 14.
    raw("Inv1", "2024/3/5 13:59:59", 100000);
    raw("Inv2", "2024/3/5 14:05:00", 3600);
    EXPECT_EQ(bars(0, 2024, 3, 5), only({{13, 5}, {14, 30}})) << "1800 x 60 / 3600 replaces the hourly row";
    EXPECT_EQ(bars(1, 2024, 3, 5), only({{14, 60}}));
    // Over all devices the running hour is added to the hourly row of 7 instead of replacing it as
    // for one device.
    EXPECT_EQ(bars(-1, 2024, 3, 5), only({{13, 5}, {14, 97}})) << "7 + 30 + 60";
    EXPECT_EQ(bars(0, 2024, 3, 4), only({})) << "another day has no running hour";
}

TEST_F(HourBarsTest, TodayWithoutSamplesInTheRunningHourKeepsTheHourlyValue)
{
    const InstalledManualClock clock(DateTime(2024, 3, 5, 14, 20, 0));
    hourly("Inv1", "2024/3/5 14:00:00", 7);
    // The only raw sample lies in hour 13, so hour 14 has none, and its stored 7 must not be
    // overwritten with zero.
    raw("Inv1", "2024/3/5 13:10:00", 600);
    EXPECT_EQ(bars(0, 2024, 3, 5), only({{14, 7}}));
}

// No failure may escape as an exception. Because bars() starts from 99, the expected zeros also
// show that the array is cleared when the reading fails.
TEST_F(HourBarsTest, FailuresLeaveZerosOrSkipTheDevice)
{
    hourly("Inv2", "2010/8/5 08:00:00", 0.5);
    plant.addDevice(QStringLiteral("NoTables"), QStringLiteral("C"));
    plant.addDevice(QStringLiteral("Bad]Name"), QStringLiteral("D"));
    EXPECT_EQ(bars(-1, 2010, 8, 5), only({{8, 0.5}})) << "devices without tables add nothing";
    EXPECT_EQ(bars(7, 2010, 8, 5), only({})) << "a device the array lacks";
    EXPECT_EQ(bars(-2, 2010, 8, 5), only({}));
    EXPECT_EQ(bars(1, 2010, 13, 5), only({})) << "a date the database cannot take";
    // Comes last, since the checks above need the database.
    QFile::remove(folder.file(QStringLiteral("database/Data1.mdb")));
    EXPECT_EQ(bars(1, 2010, 8, 5), only({})) << "no database";
}

} // namespace
} // namespace lv
