// Calendar rules of the schedule: the start test and code numbers.
#include "schedule/ScheduleCalendar.h"

#include "platform/LvError.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace lv;

// One day to ask about, the start date as the table's text, and whether an entry with that date
// has started by then.
struct StartCase {
    const char* name;
    int year, month, day;
    const char* dateText;
    bool started;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of StartCase;
// failures then print the case's name instead of its raw bytes.
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class IsDateStartedCases : public testing::TestWithParam<StartCase> {};

TEST_P(IsDateStartedCases, ComparesYearThenMonthThenDay)
{
    const StartCase& c = GetParam();
    EXPECT_EQ(IsDateStarted(c.year, c.month, c.day, QString::fromLatin1(c.dateText)), c.started);
}

// The names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Schedule, IsDateStartedCases,
    testing::Values(StartCase{"same_day", 2010, 8, 5, "2010/8/5", true},
        StartCase{"next_month", 2010, 9, 1, "2010/8/5", true},
        StartCase{"day_before", 2010, 8, 4, "2010/8/5", false},
        StartCase{"year_before", 2009, 12, 31, "2010/8/5", false},
        StartCase{"next_year", 2011, 1, 1, "2010/12/31", true},
        // the day is not checked against the month: 31 September is after 30 September
        StartCase{"day_31_of_30_day_month", 2010, 9, 31, "2010/9/30", true},
        // the date column's text forms
        StartCase{"timestamp_text", 2010, 8, 5, "2010/8/5 00:00:00", true},
        StartCase{"sortable_text", 2010, 8, 4, "2010-08-05 00:00:00", false}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// An unreadable date has to raise an error, not count as "not started". FAIL leaves the test at
// once, so the texts after a failing one are not tried.
TEST(IsDateStarted, ATextThatNamesNoDateIsATypeMismatch)
{
    for (const char* text : {"", "someday", "2010/13/1"}) {
        try {
            IsDateStarted(2010, 8, 5, QString::fromLatin1(text));
            FAIL() << text;
        } catch (const LvError& e) {
            EXPECT_EQ(e.number(), TypeMismatch) << text;
        }
    }
}

TEST(CodeNumber, ReadsTheRestAfterTheFirstCharacter)
{
    EXPECT_EQ(codeWholeNumber(QStringLiteral("D42")), 42);
    // A missing or unreadable number gives 0 without an error.
    EXPECT_EQ(codeWholeNumber(QStringLiteral("D")), 0);
    EXPECT_EQ(codeWholeNumber(QStringLiteral("Dx")), 0);
    EXPECT_EQ(codeWholeNumber(QStringLiteral("M2.5")), 2); // halves to the even neighbour
    EXPECT_EQ(codeWholeNumber(QStringLiteral("M3.5")), 4);
    // codeNumber keeps the fraction that codeWholeNumber rounds away, so W1.5 does not turn into a
    // weekday.
    EXPECT_EQ(codeNumber(QStringLiteral("W1.5")), 1.5);
    // This is 2^32 + 1: cut to 32 bits it would become 1, and the marker would name row 1.
    EXPECT_EQ(codeWholeNumber(QStringLiteral("D4294967297")), 4294967297.0);
}
