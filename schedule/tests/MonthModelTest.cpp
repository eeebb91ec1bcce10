// The month model built from plain rows: placement by repetition code, markers, icons and the full day.
#include "schedule/MonthModel.h"

#include "schedule/tests/ScheduleRows.h"

#include <gtest/gtest.h>

#include <set>

using namespace lv;
using lv::test::scheduleRow;

namespace {

// Each test starts with its own model, but the place() calls inside one test share it, so a second
// call has to replace the month the first one left behind.
class MonthModelTest : public testing::Test {
protected:
    // The days 1..31 whose record holds an entry with this number.
    std::set<int> daysHolding(Long munber) const
    {
        // Only the first `count` slots of a day are read, so leftovers beyond them do not matter.
        // A cancelled run has its number set to -1 and is therefore not found under its old
        // number. All 31 records are walked whatever the month's length.
        std::set<int> days;
        for (int d = 1; d <= 31; ++d) {
            const ScheduleDay& day = model.MonthSchedule[size_t(d - 1)];
            for (int i = 0; i < day.count; ++i)
                if (day.munber[size_t(i)] == munber)
                    days.insert(d);
        }
        return days;
    }
    bool anyIcon() const
    {
        for (const ScheduleDay& day : model.MonthSchedule)
            for (bool icon : day.icon)
                if (icon)
                    return true;
        return false;
    }

    MonthModel model;
};

// Both ends are included, so 15 to 31 gives 17 days.
std::set<int> dayRange(int from, int to)
{
    std::set<int> days;
    for (int d = from; d <= to; ++d)
        days.insert(d);
    return days;
}

} // namespace

TEST_F(MonthModelTest, QueryCoversTheMonthAndEveryRepeatingRow)
{
    // The date range takes in the first of the month and leaves out the first of the next.
    // Repeating rows come in through the Or whatever their date, because a series begun in an
    // earlier month may still run in this one.
    const QString august = MonthModel::queryText(2010, 8);
    EXPECT_TRUE(august.startsWith(QStringLiteral(
        "Select *  From [schedule] Where  [date] >= #2010/8/01# AND  [date] < #2010/9/01# Or [rept] In ('Day','W0',")));
    // The repetition codes are matched as whole texts, so a row with a code outside the list, such
    // as M32, is fetched only when its own date lies in the month.
    EXPECT_TRUE(august.endsWith(QStringLiteral(",'W6','M1','M2',") + QStringLiteral("'M3','M4','M5','M6','M7','M8',"
        "'M9','M10','M11','M12','M13','M14','M15','M16','M17','M18','M19','M20','M21','M22','M23','M24','M25','M26',"
        "'M27','M28','M29','M30','M31' )")));
    // December has to carry into the next year; adding one to the month alone would ask for month
    // 13.
    EXPECT_TRUE(MonthModel::queryText(2010, 12).contains(QStringLiteral("[date] < #2011/01/01# Or")));
}

TEST_F(MonthModelTest, NoRowsLeaveEveryDayEmpty)
{
    // Stale values are planted on 5 August to show that place() clears the records even when it
    // gets no rows.
    model.MonthSchedule[4].count = 3; // left from an earlier month
    model.MonthSchedule[4].icon[0] = true;
    // A null result means that no day overflowed; otherwise place() returns the row that found a
    // day full.
    EXPECT_EQ(model.place({}, 2010, 8), nullptr);
    for (const ScheduleDay& day : model.MonthSchedule)
        EXPECT_EQ(day.count, 0);
    EXPECT_FALSE(anyIcon());
}

TEST_F(MonthModelTest, DailyRowAppliesFromItsDate)
{
    const std::vector<ScheduleRow> rows = {scheduleRow(1, "2010/8/15", "08:00", "T", "Day")};
    model.place(rows, 2010, 8);
    EXPECT_EQ(daysHolding(1), dayRange(15, 31));
    model.place(rows, 2010, 9);
    EXPECT_EQ(daysHolding(1), dayRange(1, 31)); // the unseen day 31 too
    // July lies wholly before the start on 15 August, so the same row that filled all of September
    // gives no day here.
    model.place(rows, 2010, 7);
    EXPECT_TRUE(daysHolding(1).empty());
}

TEST_F(MonthModelTest, WeeklyMonthlyAndOneTimeRowsFindTheirDays)
{
    const std::vector<ScheduleRow> rows = {
        scheduleRow(1, "2010/8/2", "08:00", "T", "W1"), // Monday 2 August
        scheduleRow(2, "2010/1/31", "08:00", "T", "M31"),
        scheduleRow(3, "2010/8/20", "08:00", "T", "M10"), // starts next month
        scheduleRow(4, "2010/9/7", "08:00", "T", "Null"),
        scheduleRow(5, "2010/8/2", "08:00", "T", "W1.5"), // no weekday
        scheduleRow(6, "2010/8/2", "08:00", "T", "W7"),
        scheduleRow(7, "2010/8/2", "08:00", "T", "Xyz"), // unknown code
    };
    model.place(rows, 2010, 8);
    // Counting on from Monday 2 August in steps of seven gives 9, 16, 23 and 30.
    EXPECT_EQ(daysHolding(1), (std::set<int>{2, 9, 16, 23, 30}));
    EXPECT_EQ(daysHolding(2), std::set<int>{31});
    // Row 3 repeats on the 10th but starts on 20 August, so 10 August is too early and 10
    // September is its first run.
    EXPECT_TRUE(daysHolding(3).empty());
    for (Long n : {5, 6, 7})
        EXPECT_TRUE(daysHolding(n).empty()) << n;

    model.place(rows, 2010, 9);
    EXPECT_EQ(daysHolding(2), std::set<int>{31}); // September's unseen day record 31
    EXPECT_EQ(daysHolding(3), std::set<int>{10});
    EXPECT_EQ(daysHolding(4), std::set<int>{7});
    EXPECT_EQ(daysHolding(1), (std::set<int>{6, 13, 20, 27}));
}

// The table is outside input: a monthly code that names no day 1..31 places the row on no day instead of
// writing outside the month's records.
TEST_F(MonthModelTest, MonthlyCodeNamingNoDayIsSkipped)
{
    const std::vector<ScheduleRow> rows = {
        scheduleRow(1, "2010/1/1", "08:00", "T", "M0"),
        scheduleRow(2, "2010/1/1", "08:00", "T", "M32"),
        scheduleRow(3, "2010/1/1", "08:00", "T", "M"),
        scheduleRow(4, "2010/1/1", "08:00", "T", "M-1"),
        scheduleRow(5, "2010/1/1", "08:00", "T", "M99999999999"),
        scheduleRow(6, "2010/1/1", "08:00", "T", "M31.4"),
    };
    // A row skipped for its code is not an overflow: the result stays null and the rows after it
    // are still placed, as row 6 shows.
    EXPECT_EQ(model.place(rows, 2010, 8), nullptr);
    for (Long n = 1; n <= 5; ++n)
        EXPECT_TRUE(daysHolding(n).empty()) << n;
    // The number after the M is rounded before it is checked against 1..31, so 31.4 becomes 31 and
    // is accepted.
    EXPECT_EQ(daysHolding(6), std::set<int>{31});
}

TEST_F(MonthModelTest, MarkerSeriesCancelsOnlyOnItsOwnDays)
{
    // The event D1 names row 1 as the one to cancel, while the marker's own date and code decide
    // where: Mondays from 16 August, which leaves the runs of the 2nd and 9th.
    const std::vector<ScheduleRow> rows = {
        scheduleRow(1, "2010/8/2", "08:00", "T", "W1"),
        scheduleRow(2, "2010/8/16", "08:00", "D1", "W1"),
    };
    model.place(rows, 2010, 8);
    EXPECT_EQ(daysHolding(1), (std::set<int>{2, 9}));
    EXPECT_EQ(daysHolding(2), (std::set<int>{16, 23, 30}));
    for (int d : {16, 23, 30}) {
        const ScheduleDay& day = model.MonthSchedule[size_t(d - 1)];
        // Cancelling blanks the entry in its slot instead of removing it, so the day still counts
        // two: the emptied run and the marker.
        ASSERT_EQ(day.count, 2) << d;
        EXPECT_EQ(day.munber[0], -1);
        EXPECT_TRUE(day.event[0].isEmpty());
        EXPECT_TRUE(day.time[0].isEmpty());
        EXPECT_FALSE(day.icon[0]) << d;
    }
    // Records are indexed from 0, so these are 2 and 9 August, the Mondays before the marker
    // starts.
    EXPECT_TRUE(model.MonthSchedule[1].icon[0]);
    EXPECT_TRUE(model.MonthSchedule[8].icon[0]);
}

TEST_F(MonthModelTest, IconFlagsFollowTheActionCodes)
{
    // Eight entries on one day must raise all eight flags between them. The second day has a
    // marker for a row that is not there and an unknown action, and neither raises a flag.
    const char* codes[] = {"T", "L", "C", "S", "R", "A", "B", "M"};
    std::vector<ScheduleRow> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back(scheduleRow(i + 1, "2010/8/1", "08:00", codes[i], "Null"));
    rows.push_back(scheduleRow(9, "2010/8/2", "08:00", "D77", "Null"));
    rows.push_back(scheduleRow(10, "2010/8/2", "08:00", "X", "Null"));
    model.place(rows, 2010, 8);
    for (size_t icon = 0; icon < 8; ++icon)
        EXPECT_TRUE(model.MonthSchedule[0].icon[icon]) << icon;
    for (bool icon : model.MonthSchedule[1].icon)
        EXPECT_FALSE(icon);
}

TEST_F(MonthModelTest, FullDayStopsPlacingAndSkipsMarkersAndIcons)
{
    // Rows are placed one after another, each over its days in ascending order. Row 103 therefore
    // gets days 5 to 9 before day 10, already holding 100 entries, stops the whole placement.
    std::vector<ScheduleRow> rows;
    rows.push_back(scheduleRow(1, "2010/8/1", "08:00", "T", "Null"));
    rows.push_back(scheduleRow(2, "2010/8/1", "08:00", "D1", "Null"));
    for (Long n = 3; n <= 102; ++n) // 100 daily rows fill days 10..31
        rows.push_back(scheduleRow(n, "2010/8/10", "08:00", "T", "Day"));
    rows.push_back(scheduleRow(103, "2010/8/5", "08:00", "T", "Day")); // placed on 5..9, then day 10 is full
    rows.push_back(scheduleRow(104, "2010/8/1", "08:00", "T", "Null"));

    const ScheduleRow* overflow = model.place(rows, 2010, 8);
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(overflow->munber, 103);
    EXPECT_EQ(model.MonthSchedule[9].count, 100);
    EXPECT_EQ(daysHolding(103), dayRange(5, 9));
    EXPECT_TRUE(daysHolding(104).empty());
    // Row 104 would have been the third entry of 1 August, but nothing after the overflowing row
    // is placed.
    EXPECT_EQ(model.MonthSchedule[0].count, 2);
    // Markers and icons are worked out only after all rows are placed, so an overflow leaves D1
    // without effect and the T entries without icons.
    EXPECT_EQ(model.MonthSchedule[0].munber[0], 1); // no marker applied
    EXPECT_FALSE(anyIcon());
}
