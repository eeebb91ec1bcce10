// Today's run list built from plain rows: the query, the start test, cancel markers and the 100-entry cut.
#include "schedule/TodayRunList.h"

#include "schedule/tests/ScheduleRows.h"

#include <gtest/gtest.h>

using namespace lv;
using lv::test::scheduleRow;

namespace {

// 5 August 2010 is a Thursday (weekday 4).
constexpr int kYear = 2010, kMonth = 8, kDay = 5;

void expectCancelled(const ScheduleDay& list, int i)
{
    EXPECT_EQ(list.munber[size_t(i)], -1) << i;
    EXPECT_TRUE(list.time[size_t(i)].isEmpty()) << i;
    EXPECT_TRUE(list.event[size_t(i)].isEmpty()) << i;
    EXPECT_TRUE(list.rept[size_t(i)].isEmpty()) << i;
    EXPECT_TRUE(list.date[size_t(i)].isEmpty()) << i;
    EXPECT_FALSE(list.pending[size_t(i)]) << i;
}

} // namespace

TEST(TodayRunList, QueryNamesTodaysDateWeekdayAndDayOfMonth)
{
    EXPECT_EQ(todayQueryText(kYear, kMonth, kDay),
        QStringLiteral("Select *  From [schedule] Where  [date] = #2010/8/5# Or [rept] In ('Day','W4' ,'M5')"));
    EXPECT_EQ(todayQueryText(2024, 12, 31),
        QStringLiteral("Select *  From [schedule] Where  [date] = #2024/12/31# Or [rept] In ('Day','W2' ,'M31')"));
}

TEST(TodayRunList, NoRowsGiveAnEmptyList)
{
    EXPECT_EQ(buildTodaySchedule({}, kYear, kMonth, kDay).count, 0);
}

TEST(TodayRunList, KeepsStartedRowsInQueryOrderAllPending)
{
    const std::vector<ScheduleRow> rows = {
        scheduleRow(3, "2010/8/5", "09:30", "T", "Null"),
        scheduleRow(1, "2010/1/1", "08:00", "T", "Day"),
        scheduleRow(7, "2010/8/12", "10:00", "T", "W4"), // weekly, starts next week
        scheduleRow(8, "2010/9/5", "10:00", "T", "M5"), // monthly, starts next month
        scheduleRow(5, "2010/7/29", "00:00", "L", "W4"),
        scheduleRow(6, "2009/12/5", "23:59", "T", "M5"),
    };
    const ScheduleDay list = buildTodaySchedule(rows, kYear, kMonth, kDay);
    ASSERT_EQ(list.count, 4);
    const std::array<Long, 4> numbers = {3, 1, 5, 6};
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(list.munber[i], numbers[i]);
        EXPECT_TRUE(list.pending[i]);
    }
    EXPECT_EQ(list.time[0], QStringLiteral("09:30"));
    EXPECT_EQ(list.event[2], QStringLiteral("L"));
    EXPECT_EQ(list.rept[3], QStringLiteral("M5"));
    EXPECT_EQ(list.date[1], QStringLiteral("2010/1/1"));
}

TEST(TodayRunList, MarkerCancelsTheNamedEntryAndStaysPendingItself)
{
    const std::vector<ScheduleRow> rows = {
        scheduleRow(4, "2010/7/1", "08:00", "T", "W4"),
        scheduleRow(9, "2010/8/5", "08:00", "D4", "Null"), // one-off marker for today
        scheduleRow(2, "2010/7/29", "12:00", "T", "W4"),
        scheduleRow(11, "2010/7/29", "12:00", "D2", "W4"), // marker series from a week ago
    };
    const ScheduleDay list = buildTodaySchedule(rows, kYear, kMonth, kDay);
    ASSERT_EQ(list.count, 4);
    expectCancelled(list, 0);
    expectCancelled(list, 2);
    EXPECT_EQ(list.event[1], QStringLiteral("D4"));
    EXPECT_TRUE(list.pending[1]);
    EXPECT_TRUE(list.pending[3]);
}

TEST(TodayRunList, MarkerActsOnceAndACancelledMarkerNoLongerActs)
{
    const std::vector<ScheduleRow> rows = {
        scheduleRow(1, "2010/8/5", "08:00", "D3", "Null"),
        scheduleRow(2, "2010/8/5", "08:00", "T", "Null"),
        scheduleRow(3, "2010/8/5", "08:00", "D2", "Null"), // cancelled by row 1 before its turn
        scheduleRow(5, "2010/8/5", "08:00", "D", "Null"), // names row 0: none
        scheduleRow(6, "2010/8/5", "08:00", "D99", "Null"), // names no row
    };
    const ScheduleDay list = buildTodaySchedule(rows, kYear, kMonth, kDay);
    ASSERT_EQ(list.count, 5);
    expectCancelled(list, 2);
    EXPECT_EQ(list.munber[1], 2);
    EXPECT_TRUE(list.pending[1]);
    for (size_t i : {0, 3, 4})
        EXPECT_TRUE(list.pending[i]) << i;
}

// More rows than the list holds: the first 100 are kept, and the cancel pass still runs, also for a marker
// that lies beyond the 100th row.
TEST(TodayRunList, OverflowKeepsTheFirstHundredAndStillCancels)
{
    std::vector<ScheduleRow> rows;
    for (Long n = 1; n <= 100; ++n)
        rows.push_back(scheduleRow(n, "2010/8/1", "10:00", "T", "Day"));
    rows.push_back(scheduleRow(101, "2010/8/5", "10:00", "D7", "Null"));
    rows.push_back(scheduleRow(102, "2010/8/5", "10:00", "T", "Null"));
    rows[50] = scheduleRow(51, "2010/8/5", "10:00", "D30", "Null");

    const ScheduleDay list = buildTodaySchedule(rows, kYear, kMonth, kDay);
    ASSERT_EQ(list.count, 100);
    expectCancelled(list, 6);
    expectCancelled(list, 29);
    EXPECT_EQ(list.munber[99], 100);
    EXPECT_TRUE(list.pending[99]);
    EXPECT_EQ(list.munber[100], 0); // slot 100 is never filled
    EXPECT_FALSE(list.pending[100]);
}
