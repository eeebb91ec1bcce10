// The 2D lines: time slots, one machine's ten series, the sum over all machines.
#include "trends/LineData.h"

#include "tests/support/DaoFixture.h"
#include "trends/tests/FakeHost.h"

#include <gtest/gtest.h>

namespace lv::trend {
namespace {

// Expected slots follow from the time alone. A day has 5-second slots: 13:45:07 is 49507 seconds,
// and 49507 / 5 gives 9901. A month has 288 five-minute slots a day: day 3 at 00:10 is 2 * 288 + 2
// = 578. A year has hourly slots with 31 days set aside for each month, so March 1 is 2 * 744 =
// 1488 although February is shorter.
TEST(TrendLineSlots, PlaceARowByArithmetic)
{
    const struct {
        const char* kind;
        DateTime time;
        int slot;
    } cases[] = {{"D", DateTime(2010, 3, 7, 13, 45, 7), 9901}, {"D", DateTime(2010, 3, 7, 23, 59, 59), 17279},
                 {"M", DateTime(2010, 3, 3, 0, 10, 0), 578},   {"M", DateTime(2010, 4, 1, 0, 0, 0), 0},
                 {"M", DateTime(2010, 3, 31, 23, 55, 0), 8927}, {"Y", DateTime(2010, 2, 1, 0, 0, 0), 744},
                 {"Y", DateTime(2010, 3, 1, 0, 0, 0), 1488},    {"Y", DateTime(2010, 12, 31, 23, 0, 0), 8927}};
    for (const auto& c : cases)
        EXPECT_EQ(lineSlot(QString::fromLatin1(c.kind), c.time), c.slot) << c.kind << " " << c.time.toDbText().toStdString();
    // An unknown kind has no slot, and -1 cannot be mistaken for one because valid slots start at
    // 0.
    EXPECT_EQ(lineSlot(QStringLiteral("X"), DateTime(2010, 1, 1)), -1);
}

class LineDataTest : public test::DaoTest {
protected:
    void SetUp() override
    {
        db = open(QStringLiteral("Data1.mdb"));
        // The grid is 600 units wide and starts at 20, which the expected X values below rely on.
        s.GridLeft = 20;
        s.GridRight = 620;
        s.SceneWidth = 650;
        s.BackWidth = 830;
        s.HomeCamera2D.Focal = 800 * 200;
        s.SelYear = 2010;
        s.SelMonth = 3;
        s.SelDay = 7;
    }
    void machines(std::initializer_list<const char*> names)
    {
        // Table name and display name are the same here, so one string serves both the lookup and
        // the list.
        for (const char* n : names)
            s.Machines.push_back({QString::fromLatin1(n), QStringLiteral("VR1020"), QString::fromLatin1(n)});
    }
    void tables(const char* name) { test::createDeviceTables(db, QString::fromLatin1(name)); }
    void row(const char* table, const char* time, double value) { test::addRow(db, QString::fromLatin1(table), QString::fromLatin1(time), value); }

    Database db;
    TrendState s;
    test::FakeHost host;
};

TEST_F(LineDataTest, OneMachineGivesTenScaledSeriesAndKeepsTheValuesAsRead)
{
    machines({"Inv1"});
    tables("Inv1");
    row("Inv1", "2010/3/7 13:45:07", 2);
    row("Inv1", "2010/3/7 13:45:08", 3); // the same slot: the later row wins
    row("Inv1", "2010/3/7 00:00:00", 9); // midnight is not read in the day view
    row("Inv1", "2010/3/8 10:00:00", 9);
    s.DType = QStringLiteral("D");
    s.MachineIndex = 0;
    host.valueLeft = 320;
    DataInLine(s, host);

    EXPECT_EQ(s.FrontRow, 6);
    ASSERT_EQ(s.LinePoints.size(), size_t(kSeriesCount));
    // One point more than the 17280 five-second slots of a day, so the line can reach the right
    // edge of the grid.
    ASSERT_EQ(s.LinePoints[0].size(), 17281u);
    const Point3D& p = s.LinePoints[0][9901];
    // Z keeps the value as read while Y carries the scaled height: 3 * 50 = 150.
    EXPECT_FLOAT_EQ(p.Z, 3);
    EXPECT_FLOAT_EQ(p.Y, 150);
    EXPECT_FLOAT_EQ(p.X, Single(600.0 * 9901 / 17280 + 20));
    EXPECT_FLOAT_EQ(s.LinePoints[8][9901].Y, 0.3f); // illuminance x 0.1
    EXPECT_FLOAT_EQ(s.LinePoints[9][9901].Y, 3);
    EXPECT_FLOAT_EQ(s.LinePoints[10][9901].Z, 0); // series 10 and up have no data
    // The midnight row with its 9 would have landed in slot 0.
    EXPECT_FLOAT_EQ(s.LinePoints[0][0].Z, 0);
    for (int k = 0; k < kSeriesCount; ++k)
        EXPECT_GT(s.SeriesScale[size_t(k)], 0) << k; // a factor for every series
    EXPECT_FLOAT_EQ(s.MaxDistance2D, 650.0f / 800 * 160000 + 300);
    EXPECT_EQ(host.maps, 1);
    EXPECT_EQ(host.scenes, 1);
}

TEST_F(LineDataTest, TheTableCheckedIsTheTableQueried)
{
    machines({"Inv1"});
    db.Execute(QStringLiteral("SELECT * Into [Inv1] From [base]")); // a raw table, but no 5-minute table
    s.DType = QStringLiteral("M");
    s.MachineIndex = 0;
    // A month needs 31 * 288 + 1 = 8929 points.
    s.LinePoints.assign(kSeriesCount, std::vector<Point3D>(8929));
    // The raw table Inv1 exists, so a check on the machine's name alone would pass; the load must
    // fail because the query reads Inv1SpeedN.
    EXPECT_FALSE(LoadLinesOne(s, db.path(), QStringLiteral("Inv1"), QStringLiteral("Select * From [Inv1SpeedN] Where [DateAndTime] Between #2010/3/1# And #2010/4/1#")));
}

TEST_F(LineDataTest, AllMachinesSumOutputPowerAndSkipAMachineWithoutItsTable)
{
    // The machine without tables stands in the middle, so C is summed only if the loading goes on
    // past it.
    machines({"A", "Gone", "C"});
    tables("A");
    tables("C");
    row("ASpeedN", "2010/3/3 00:10:00", 4);
    row("CSpeedN", "2010/3/3 00:12:00", 2); // the same 5-minute slot
    row("CSpeedN", "2010/4/1 00:00:00", 5); // midnight of the next first: slot 0
    s.DType = QStringLiteral("M");
    s.MachineIndex = -1;
    DataInLine(s, host);

    // March counted from 0; the scroll bar was left at 0 here.
    EXPECT_EQ(s.FrontRow, 2);
    EXPECT_FLOAT_EQ(s.SeriesScale[0], 50.0f / 3);
    // Rows of different machines in one slot add up, 4 + 2, whereas a later row of the same
    // machine replaces the earlier one.
    EXPECT_FLOAT_EQ(s.LinePoints[0][578].Z, 6);
    EXPECT_FLOAT_EQ(s.LinePoints[0][578].Y, 6 * 50.0f / 3);
    EXPECT_FLOAT_EQ(s.LinePoints[0][0].Z, 5);
    EXPECT_FLOAT_EQ(s.LinePoints[1][578].Z, 0); // all machines: output power alone
}

} // namespace
} // namespace lv::trend
