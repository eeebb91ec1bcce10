/*
 * Checks the date type, the replaceable clock and the calendar helpers against known dates. now()
 * asks whichever clock is installed, so a test that installs its own must take it out again before
 * that clock goes out of scope.
 */
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/DateTime.h"
#include "platform/LvError.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(DateTime, ZeroDateIsSerialZero)
{
    EXPECT_EQ(DateTime().date(), QDate(1899, 12, 30));
    // 1900/1/1 is two days after the zero date 1899/12/30, and noon adds half a day.
    EXPECT_DOUBLE_EQ(DateTime(1900, 1, 1, 12).serial(), 2.5);
    // Serials run straight through zero: six hours before the zero date is -0.25, not day -1 with
    // a time of .75 beside it.
    EXPECT_DOUBLE_EQ(DateTime(1899, 12, 29, 18).serial(), -0.25);
    EXPECT_EQ(DateTime(1899, 12, 29, 18).hour(), 18);
}

TEST(DateTime, DatabaseTimestampTextBothWays)
{
    const DateTime t(2024, 3, 5, 8, 7, 9);
    EXPECT_EQ(t.toDbText(), QStringLiteral("2024/3/5 08:07:09"));
    EXPECT_EQ(t.toDbDateText(), QStringLiteral("2024/3/5"));
    EXPECT_EQ(DateTime::parseDbText(QStringLiteral("2024/3/5 08:07:09")), t);
    EXPECT_EQ(DateTime::parseDbText(QStringLiteral("2024-03-05 08:07:09")), t);
    EXPECT_EQ(DateTime::parseDbText(QStringLiteral("2024/3/5")), DateTime(2024, 3, 5));
    for (const char* bad : {"2024/2/30 00:00:00", "2024/3/5 24:00:00", "yesterday", ""})
        EXPECT_FALSE(DateTime::parseDbText(QString::fromLatin1(bad))) << bad;
}

TEST(DateTime, BoundariesCountCrossingsNotElapsedTime)
{
    const DateTime a(2024, 3, 5, 8, 59, 59);
    // One second from 08:59:59 crosses a minute and an hour mark, while the 59 minutes and 59
    // seconds two lines below cross no hour.
    EXPECT_EQ(DateTime::minuteBoundaries(a, a.addSeconds(1)), 1);
    EXPECT_EQ(DateTime::hourBoundaries(a, a.addSeconds(1)), 1);
    EXPECT_EQ(DateTime::hourBoundaries(DateTime(2024, 3, 5, 8, 0, 0), DateTime(2024, 3, 5, 8, 59, 59)), 0);
    EXPECT_EQ(DateTime::minuteBoundaries(a.addMinutes(5), a), -5);
    // Only 26 hours, but two midnights, because 2024 has a February 29.
    EXPECT_EQ(DateTime::dayBoundaries(DateTime(2024, 2, 28, 23), DateTime(2024, 3, 1, 1)), 2);
}

TEST(DateTime, WeekdayCountsFromSunday)
{
    EXPECT_EQ(DateTime(2024, 3, 3).weekday(), 1); // Sunday
    EXPECT_EQ(DateTime(2024, 3, 9).weekday(), 7); // Saturday
}

TEST(Clock, ManualClockReplacesNow)
{
    ManualClock clock(DateTime(2024, 1, 1, 10));
    Clock::setInstance(&clock);
    EXPECT_EQ(now(), DateTime(2024, 1, 1, 10));
    clock.advanceSeconds(61);
    EXPECT_EQ(now().minute(), 1);
    EXPECT_EQ(Clock::instance().tickCount(), 61000);
    // Puts the real clock back; the installed pointer would otherwise outlive the local clock.
    Clock::setInstance(nullptr);
    EXPECT_GT(now().year(), 2000);
}

TEST(Getfirstday, MatchesTheCalendarForEveryMonthOfTwoCenturies)
{
    // Qt numbers Monday 1 to Sunday 7, and the remainder turns Sunday into 0. Getfirstday thus
    // counts from 0, unlike weekday(), where Sunday is 1.
    for (int year = 1900; year <= 2100; ++year)
        for (int month = 1; month <= 12; ++month)
            ASSERT_EQ(Getfirstday(year, month), QDate(year, month, 1).dayOfWeek() % 7) << year << "/" << month;
    EXPECT_EQ(Getfirstday(2000, 3), 3);
    EXPECT_EQ(Getfirstday(2010, 8), 0);
}

TEST(Getfirstday, RefusesAMonthOutsideTheYear)
{
    for (int month : {0, 13}) {
        try {
            Getfirstday(2010, month);
            FAIL() << month;
        } catch (const LvError& e) {
            EXPECT_EQ(e.number(), SubscriptOutOfRange);
        }
    }
}

TEST(MonthLengths, FebruaryFollowsTheLeapYearRule)
{
    for (int year : {2000, 2004, 2024})
        EXPECT_EQ(monthLengths(year)[1], 29) << year;
    // 1900 and 2100 divide by 100 but not by 400, so they are no leap years; 2000 is one.
    for (int year : {1900, 2100, 2010})
        EXPECT_EQ(monthLengths(year)[1], 28) << year;
    EXPECT_EQ(monthLengths(2010)[8], 30); // September
}
