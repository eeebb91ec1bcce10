// The calendar's month grid, marks and limits.
#include "monitor/CalendarModel.h"

#include <gtest/gtest.h>

namespace lv {
namespace {

// Returns the cells that hold a day, in ascending order, so front() is the first of the month and
// back() its last day. Weekday labels and blank cells have no positive day number.
std::vector<int> cellsOfDays(const CalendarModel& m)
{
    std::vector<int> cells;
    for (int i = 0; i < CalendarModel::kCells; ++i)
        if (m.DayOfCell[size_t(i)] > 0)
            cells.push_back(i);
    return cells;
}

TEST(Calendar, MonthGrids)
{
    CalendarModel m;
    m.start(QDate(2024, 2, 10));
    auto cells = cellsOfDays(m);
    ASSERT_EQ(cells.size(), 29u);
    // The first seven cells are weekday labels and weeks start on Sunday. Thursday is column 4, so
    // day 1 is in cell 7 + 4 = 11 and day d in cell 10 + d: the 10th in 20, the 29th in 39.
    EXPECT_EQ(cells.front(), 11); // Thursday
    EXPECT_EQ(cells.back(), 39);
    EXPECT_EQ(m.DayOfCell[20], 10);
    // The four colours are those of the marked day, another day, a weekday label and a blank cell.
    EXPECT_EQ(m.cellColor(20), QColor(255, 192, 192));
    EXPECT_EQ(m.cellColor(21), QColor(221, 243, 200));
    EXPECT_EQ(m.cellColor(0), QColor(200, 243, 200));
    EXPECT_EQ(m.cellColor(48), QColor(248, 243, 200));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m.DayOfCell[size_t(i)], -1);

    m.start(QDate(2015, 2, 1)); // starts on a Sunday; the last two rows stay empty
    cells = cellsOfDays(m);
    EXPECT_EQ(cells.front(), 7);
    EXPECT_EQ(cells.back(), 34);
    EXPECT_EQ(cells.size(), 28u);

    // Century years are leap years only when divisible by 400, so 2000 has 29 days while 1900 and
    // 2100 have 28. MonthDays is indexed by the month number from 1.
    const std::pair<int, int> februaries[] = {{2000, 29}, {2024, 29}, {1900, 28}, {2100, 28}};
    for (const auto& [year, days] : februaries) {
        m.start(QDate(year, 2, 1));
        EXPECT_EQ(m.MonthDays[2], days) << year;
    }
    // The marked day shows only in its own month.
    m.start(QDate(2024, 2, 10));
    m.Nextmonth();
    for (int i = 0; i < CalendarModel::kCells; ++i)
        EXPECT_NE(m.cellColor(i), QColor(255, 192, 192));
}

TEST(Calendar, NavigationStopsAtItsLimits)
{
    CalendarModel m;
    // Navigation may go one month outside the years 1900 to 2300. A further step leaves year and
    // month as they are.
    m.start(QDate(1900, 1, 15));
    m.Lastmonth();
    EXPECT_EQ(std::make_pair(int(m.ShownYear), int(m.ShownMonth)), std::make_pair(1899, 12));
    // Friday is column 5, so the first day is in cell 7 + 5 = 12.
    EXPECT_EQ(cellsOfDays(m).front(), 12); // a Friday
    m.Lastmonth();
    EXPECT_EQ(std::make_pair(int(m.ShownYear), int(m.ShownMonth)), std::make_pair(1899, 12));

    m.start(QDate(2300, 12, 1));
    m.Nextmonth();
    EXPECT_EQ(std::make_pair(int(m.ShownYear), int(m.ShownMonth)), std::make_pair(2301, 1));
    m.Nextmonth();
    EXPECT_EQ(std::make_pair(int(m.ShownYear), int(m.ShownMonth)), std::make_pair(2301, 1));
}

TEST(Calendar, ClicksOnDaysOnly)
{
    CalendarModel m;
    m.start(QDate(2024, 2, 10));
    // Paging changes the month shown but not ForceDate; only a click on a day moves that.
    m.Lastmonth();
    EXPECT_FALSE(m.click(3));  // a weekday label
    EXPECT_FALSE(m.click(48)); // a cell without a day
    EXPECT_EQ(m.ForceDate, QDate(2024, 2, 10));
    // Monday is column 1, so day 1 is in cell 8 and day 31 in cell 38.
    EXPECT_TRUE(m.click(38)); // 31 January (January 2024 starts on a Monday)
    EXPECT_EQ(m.ForceDate, QDate(2024, 1, 31));
    EXPECT_EQ(m.cellColor(38), QColor(255, 192, 192));
    // Clicking the marked day again still counts as a choice and returns true, although the date
    // stays the same.
    EXPECT_TRUE(m.click(38)); // the marked day itself
    EXPECT_EQ(m.ForceDate, QDate(2024, 1, 31));

    std::array<QString, 12> months;
    // Month names are indexed from 0, so January, month 1, reads months[0].
    months[0] = QStringLiteral("January");
    EXPECT_EQ(m.title(QStringLiteral("Y"), months), QStringLiteral("2024Y January"));
    std::array<QString, 7> weekdays{QStringLiteral("Sun")};
    EXPECT_EQ(m.cellText(0, weekdays), QStringLiteral("Sun"));
    EXPECT_EQ(m.cellText(38, weekdays), QStringLiteral("31"));
    EXPECT_EQ(m.cellText(48, weekdays), QString());
}

} // namespace
} // namespace lv
